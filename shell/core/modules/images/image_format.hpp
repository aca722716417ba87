#pragma once
// The image formats the image module reads, recognised by their first bytes,
// and their sizes read from their headers, so that an image too large to
// hold is refused before a decoder allocates its pixels.
//
// Formats: PNG, ICO (the first image of the file), BMP and JPEG. Every
// platform decoder reads all four; nothing else is handed to a decoder.
// A PNG must hold its whole chunk sequence up to IEND.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/images/image.hpp"

namespace corvel::shell::images {

enum class ImageFormat { png, ico, bmp, jpeg };

std::string_view format_name(ImageFormat format);

struct ImageHeader {
  ImageFormat format;
  // The pixel size the decoded image will have (for ICO: its first image).
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// The format and size of `bytes`, or the page's error text ("no image data",
// "unsupported image format: …", "corrupt image: …").
std::expected<ImageHeader, std::string> read_image_header(std::span<const std::uint8_t> bytes);

// The first image of an ICO file, as a decoder gets it: a PNG image as its
// PNG data, a bitmap image as an ICO file of its own (decoders differ in
// which image of a file they pick, and not all read PNG inside ICO). The
// bytes must have passed read_image_header as ICO.
struct IconImage {
  ImageFormat format = ImageFormat::ico;
  std::vector<std::uint8_t> bytes;
};
IconImage first_icon(std::span<const std::uint8_t> ico);

}  // namespace corvel::shell::images
