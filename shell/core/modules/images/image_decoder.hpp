#pragma once
// Decoding image files into DecodedImage: the platform supplies the decoder
// (GdkPixbuf, WIC; backend::Backend::make_image_decoder); the checks every
// platform shares happen here, before and after it runs.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/images/image.hpp"
#include "modules/images/image_format.hpp"

namespace corvel::shell::images {

// Why a decoder made no image: data it could not decode (the text says
// why; the page reads it after "corrupt image: "), or a text for the page as
// it is, such as check_image_size's refusal of the size the decoder itself
// read from the data.
struct DecodeError {
  enum class Kind : std::uint8_t { corrupt, page_text };

  // Implicit, as most failures are corrupt data.
  DecodeError(std::string why, Kind how = Kind::corrupt) : text(std::move(why)), kind(how) {}

  std::string text;
  Kind kind;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;

  // Decodes `bytes` of `format`, whose header read_image_header has read
  // and whose size check_image_size has allowed; ICO data is a file of one
  // bitmap image (see first_icon). The decoder checks the size it reads
  // itself again, before it takes memory for the pixels.
  virtual std::expected<DecodedImage, DecodeError> decode(std::span<const std::uint8_t> bytes,
                                                          ImageFormat format) const = 0;
};

// `made`; or, when the platform's imaging service could not start, a decoder
// that refuses every image with the reason.
std::unique_ptr<ImageDecoder> usable_decoder(std::expected<std::unique_ptr<ImageDecoder>, std::string> made);

// Recognises the format, checks the size from the header, decodes with
// `decoder` and checks what it made. Errors are the page's texts.
std::expected<DecodedImage, std::string> decode_image(const ImageDecoder& decoder, std::span<const std::uint8_t> bytes);

// Image files larger than this are not read.
inline constexpr std::uintmax_t max_image_file_bytes = std::uintmax_t{64} * 1024 * 1024;

// The bytes of the image file at `utf8_path` (an absolute path); errors name
// the path.
std::expected<std::vector<std::uint8_t>, std::string> read_image_file(std::string_view utf8_path);

}  // namespace corvel::shell::images
