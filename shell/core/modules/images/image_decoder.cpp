#include "modules/images/image_decoder.hpp"

#include "corvel/files.hpp"
#include "corvel/text.hpp"

namespace corvel::shell::images {

namespace {

// Stands in when the platform's imaging service could not start: every
// decode fails with the reason.
class UnavailableDecoder final : public ImageDecoder {
 public:
  explicit UnavailableDecoder(std::string reason) : reason_(std::move(reason)) {}
  std::expected<DecodedImage, DecodeError> decode(std::span<const std::uint8_t>, ImageFormat) const override {
    return std::unexpected(DecodeError{"the image decoder is not available: " + reason_, DecodeError::Kind::page_text});
  }

 private:
  std::string reason_;
};

}  // namespace

std::unique_ptr<ImageDecoder> usable_decoder(std::expected<std::unique_ptr<ImageDecoder>, std::string> made) {
  if (!made) {
    return std::make_unique<UnavailableDecoder>(std::move(made.error()));
  }
  return std::move(*made);
}

std::expected<DecodedImage, std::string> decode_image(const ImageDecoder& decoder,
                                                      std::span<const std::uint8_t> bytes) {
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
    const DecodeError& error = image.error();
    return std::unexpected(error.kind == DecodeError::Kind::corrupt ? "corrupt image: " + error.text : error.text);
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
  auto bytes = files::read_file(utf8_path, max_image_file_bytes);
  if (bytes) {
    return std::move(*bytes);
  }
  switch (bytes.error().failure) {
    case files::ReadFailure::not_found:
      return std::unexpected("image file not found: " + quoted);
    case files::ReadFailure::not_a_file:
      return std::unexpected("not a file: " + quoted);
    case files::ReadFailure::not_local:
      return std::unexpected("not a local file: " + quoted + "; network shares and device paths are not read");
    case files::ReadFailure::too_large:
      return std::unexpected("image file too large: " + quoted + " has " + std::to_string(bytes.error().size) +
                             " bytes; the limit is 64 MiB");
    case files::ReadFailure::unreadable:
      break;
  }
  const std::string& reason = bytes.error().reason;
  return std::unexpected("cannot read image file " + quoted + (reason.empty() ? "" : ": " + reason));
}

}  // namespace corvel::shell::images
