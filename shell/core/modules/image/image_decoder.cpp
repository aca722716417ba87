#include "modules/image/image_decoder.hpp"

#include <filesystem>
#include <fstream>

#include "corvel/text.hpp"

namespace corvel::shell::images {

std::expected<DecodedImage, std::string> decode_image(const ImageDecoder& decoder, std::span<const std::uint8_t> bytes) {
  const auto header = read_image_header(bytes);
  if (!header) {
    return std::unexpected(header.error());
  }
  if (const auto allowed = check_image_size(header->width, header->height); !allowed) {
    return std::unexpected(allowed.error());
  }
  // Platforms differ in which image of an icon file they take; the first
  // one is the rule here.
  ImageFormat format = header->format;
  IconImage icon;
  if (format == ImageFormat::ico) {
    icon = first_icon(bytes);
    format = icon.format;
    bytes = icon.bytes;
  }
  auto image = decoder.decode(bytes, format);
  if (!image) {
    return std::unexpected("corrupt image: " + image.error());
  }
  // The decoder's answer is held to the same rules as a page's pixels.
  return make_image(std::move(image->rgba), image->size.width, image->size.height);
}

std::expected<std::vector<std::uint8_t>, std::string> read_image_file(std::string_view utf8_path) {
  if (utf8_path.find('\0') != std::string_view::npos) {
    return std::unexpected(std::string{"image file path contains a NUL character"});
  }
  if (!text::is_valid_utf8(utf8_path)) {
    return std::unexpected(std::string{"image file path is not valid UTF-8"});
  }
  const std::string quoted = "\"" + std::string{utf8_path} + "\"";
  // From UTF-8, so that Windows opens the file by its UTF-16 name.
  const std::filesystem::path path{std::u8string_view{reinterpret_cast<const char8_t*>(utf8_path.data()), utf8_path.size()}};

  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return std::unexpected("image file not found: " + quoted);
  }
  if (error) {
    return std::unexpected("cannot read image file " + quoted + ": " + error.message());
  }
  if (status.type() != std::filesystem::file_type::regular) {
    return std::unexpected("not a file: " + quoted);
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    return std::unexpected("cannot read image file " + quoted + ": " + error.message());
  }
  if (size > max_image_file_bytes) {
    return std::unexpected("image file too large: " + quoted + " has " + std::to_string(size) +
                           " bytes; the limit is 64 MiB");
  }

  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return std::unexpected("cannot read image file " + quoted);
  }
  return bytes;
}

}  // namespace corvel::shell::images
