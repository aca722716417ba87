#pragma once
// A decoded image as the image module keeps it: straight (not premultiplied)
// RGBA, 8 bits a channel, rows top to bottom without padding. Images larger
// than the limits below are refused before any pixel memory is taken.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace corvel::shell::images {

inline constexpr std::uint32_t max_image_side = 16384;
inline constexpr std::size_t max_image_bytes = std::size_t{256} * 1024 * 1024;  // of RGBA

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

struct DecodedImage {
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  ImageSize size;
};

// Whether an image of this size may be held; the error is the page's text.
// Zero sides are refused too.
std::expected<ImageSize, std::string> check_image_size(std::uint64_t width, std::uint64_t height);

// An image from pixels a page sent: the size must be allowed and `rgba` must
// hold exactly width * height * 4 bytes.
std::expected<DecodedImage, std::string> make_image(std::vector<std::uint8_t> rgba, std::uint64_t width,
                                                    std::uint64_t height);

}  // namespace corvel::shell::images
