#include "modules/images/image.hpp"

#include <utility>

namespace corvel::shell::images {

std::expected<ImageSize, std::string> check_image_size(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) {
    return std::unexpected("invalid image size " + std::to_string(width) + " x " + std::to_string(height) +
                           ": both sides must be at least 1 pixel");
  }
  // Both factors are checked first, so the product cannot overflow.
  if (width > max_image_side || height > max_image_side || width * height * 4 > max_image_bytes) {
    return std::unexpected("image too large: " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels; the limit is 16384 pixels a side and 256 MiB of RGBA");
  }
  return ImageSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

std::expected<DecodedImage, std::string> make_image(std::vector<std::uint8_t> rgba, std::uint64_t width,
                                                    std::uint64_t height) {
  const auto size = check_image_size(width, height);
  if (!size) {
    return std::unexpected(size.error());
  }
  const std::uint64_t expected_bytes = width * height * 4;
  if (rgba.size() != expected_bytes) {
    return std::unexpected("RGBA data of " + std::to_string(rgba.size()) + " bytes does not match " +
                           std::to_string(width) + " x " + std::to_string(height) + " pixels (" +
                           std::to_string(expected_bytes) + " bytes)");
  }
  return DecodedImage{std::move(rgba), *size};
}

}  // namespace corvel::shell::images
