#include "modules/images/image_format.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace corvel::shell::images {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t ico_header_bytes = 6;
constexpr std::size_t ico_entry_bytes = 16;

std::uint32_t big_endian_32(Bytes bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}
std::uint16_t big_endian_16(Bytes bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
std::uint32_t little_endian_32(Bytes bytes, std::size_t at) {
  return std::uint32_t{bytes[at + 3]} << 24 | std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
         bytes[at];
}
std::uint16_t little_endian_16(Bytes bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at + 1] << 8 | bytes[at]);
}

bool starts_with(Bytes bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::unexpected<std::string> corrupt(std::string_view format, std::string_view what) {
  return std::unexpected("corrupt image: " + std::string{format} + " " + std::string{what});
}

// The signature, the IHDR chunk first (length 13, "IHDR", width, height),
// and a whole chunk sequence up to IEND: some decoders answer a cut-short
// file with the rows they got instead of an error.
std::expected<ImageHeader, std::string> png_header(Bytes bytes) {
  if (bytes.size() < 24 || big_endian_32(bytes, 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' ||
      bytes[15] != 'R') {
    return corrupt("PNG", "without its IHDR chunk");
  }
  constexpr std::size_t chunk_frame = 12;  // length, type, CRC
  std::size_t at = png_signature.size();
  for (;;) {
    if (bytes.size() - at < chunk_frame) {
      return corrupt("PNG", "cut short");
    }
    const std::size_t length = big_endian_32(bytes, at);
    if (length > bytes.size() - at - chunk_frame) {
      return corrupt("PNG", "cut short");
    }
    const bool end = bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D';
    at += chunk_frame + length;
    if (end) {
      break;
    }
  }
  return ImageHeader{ImageFormat::png, big_endian_32(bytes, 16), big_endian_32(bytes, 20)};
}

// BITMAPCOREHEADER or BITMAPINFOHEADER (and its longer successors) at `at`.
struct DibSize {
  std::int64_t width;
  std::int64_t height;
};
std::optional<DibSize> dib_size(Bytes bytes, std::size_t at) {
  if (bytes.size() < at + 4) {
    return std::nullopt;
  }
  const std::uint32_t header_size = little_endian_32(bytes, at);
  if (header_size == 12 && bytes.size() >= at + 12) {
    return DibSize{little_endian_16(bytes, at + 4), little_endian_16(bytes, at + 6)};
  }
  if (header_size >= 40 && bytes.size() >= at + 12) {
    return DibSize{static_cast<std::int32_t>(little_endian_32(bytes, at + 4)),
                   static_cast<std::int32_t>(little_endian_32(bytes, at + 8))};
  }
  return std::nullopt;
}

std::expected<ImageHeader, std::string> bmp_header(Bytes bytes) {
  const auto size = dib_size(bytes, 14);
  if (!size || size->width <= 0 || size->height == 0) {
    return corrupt("BMP", "with a bad bitmap header");
  }
  // A negative height marks rows stored top to bottom.
  return ImageHeader{ImageFormat::bmp, static_cast<std::uint64_t>(size->width),
                     static_cast<std::uint64_t>(std::abs(size->height))};
}

struct IconEntry {
  std::size_t offset;
  std::size_t size;
};

std::expected<IconEntry, std::string> first_icon_entry(Bytes bytes) {
  if (bytes.size() < ico_header_bytes + ico_entry_bytes || little_endian_16(bytes, 4) == 0) {
    return corrupt("ICO", "without images");
  }
  const std::size_t size = little_endian_32(bytes, ico_header_bytes + 8);
  const std::size_t offset = little_endian_32(bytes, ico_header_bytes + 12);
  if (offset > bytes.size() || size > bytes.size() - offset || size == 0) {
    return corrupt("ICO", "whose first image lies outside the file");
  }
  return IconEntry{offset, size};
}

std::expected<ImageHeader, std::string> ico_header(Bytes bytes) {
  const auto entry = first_icon_entry(bytes);
  if (!entry) {
    return std::unexpected(entry.error());
  }
  const Bytes image = bytes.subspan(entry->offset, entry->size);
  if (starts_with(image, png_signature)) {
    auto header = png_header(image);
    if (!header) {
      return corrupt("ICO", "whose first image is a corrupt PNG");
    }
    header->format = ImageFormat::ico;
    return header;
  }
  // A bitmap without its file header; its height counts the colour rows and
  // the mask rows together.
  const auto size = dib_size(image, 0);
  if (!size || size->width <= 0 || size->height <= 0 || size->height % 2 != 0) {
    return corrupt("ICO", "whose first image has a bad bitmap header");
  }
  return ImageHeader{ImageFormat::ico, static_cast<std::uint64_t>(size->width),
                     static_cast<std::uint64_t>(size->height / 2)};
}

bool is_start_of_frame(std::uint8_t marker) {
  // SOF0..SOF15, which are C0..CF apart from DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::expected<ImageHeader, std::string> jpeg_header(Bytes bytes) {
  std::size_t at = 2;  // after SOI
  while (at < bytes.size()) {
    if (bytes[at] != 0xFF) {
      return corrupt("JPEG", "with a broken marker sequence");
    }
    while (at < bytes.size() && bytes[at] == 0xFF) {  // fill bytes
      ++at;
    }
    if (at >= bytes.size()) {
      break;
    }
    const std::uint8_t marker = bytes[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      continue;  // markers without a length
    }
    if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size()) {
      break;  // end of image or scan data before any frame header
    }
    const std::size_t length = big_endian_16(bytes, at);
    if (length < 2) {
      return corrupt("JPEG", "with a broken marker sequence");
    }
    if (is_start_of_frame(marker)) {
      if (length < 7 || at + 7 > bytes.size()) {
        break;
      }
      const std::uint16_t height = big_endian_16(bytes, at + 3);
      const std::uint16_t width = big_endian_16(bytes, at + 5);
      if (height == 0) {
        return corrupt("JPEG", "whose height is given after the scan (not supported)");
      }
      return ImageHeader{ImageFormat::jpeg, width, height};
    }
    at += length;
  }
  return corrupt("JPEG", "without a frame header");
}

}  // namespace

std::string_view format_name(ImageFormat format) {
  switch (format) {
    case ImageFormat::png:
      return "PNG";
    case ImageFormat::ico:
      return "ICO";
    case ImageFormat::bmp:
      return "BMP";
    case ImageFormat::jpeg:
      return "JPEG";
  }
  return "?";
}

std::expected<ImageHeader, std::string> read_image_header(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return std::unexpected(std::string{"no image data"});
  }
  constexpr std::array<std::uint8_t, 4> ico_signature{0, 0, 1, 0};
  constexpr std::array<std::uint8_t, 2> bmp_signature{'B', 'M'};
  constexpr std::array<std::uint8_t, 3> jpeg_signature{0xFF, 0xD8, 0xFF};
  std::expected<ImageHeader, std::string> header = std::unexpected(std::string{});
  if (starts_with(bytes, png_signature)) {
    header = png_header(bytes);
  } else if (starts_with(bytes, ico_signature)) {
    header = ico_header(bytes);
  } else if (starts_with(bytes, bmp_signature)) {
    header = bmp_header(bytes);
  } else if (starts_with(bytes, jpeg_signature)) {
    header = jpeg_header(bytes);
  } else {
    return std::unexpected(std::string{"unsupported image format: expected PNG, ICO, BMP or JPEG data"});
  }
  if (header && (header->width == 0 || header->height == 0)) {
    return corrupt(format_name(header->format), "of zero width or height");
  }
  return header;
}

IconImage first_icon(std::span<const std::uint8_t> ico) {
  const auto entry = first_icon_entry(ico);
  if (!entry) {
    return {};
  }
  const auto image = ico.subspan(entry->offset, entry->size);
  if (starts_with(image, png_signature)) {
    return {ImageFormat::png, {image.begin(), image.end()}};
  }
  constexpr std::uint32_t image_offset = ico_header_bytes + ico_entry_bytes;
  std::vector<std::uint8_t> file;
  file.reserve(image_offset + entry->size);
  // Header: reserved, type 1 (icon), one image.
  file.insert(file.end(), {0, 0, 1, 0, 1, 0});
  // The first directory entry as it was, apart from its offset.
  const auto directory_entry = ico.subspan(ico_header_bytes, ico_entry_bytes - 4);
  file.insert(file.end(), directory_entry.begin(), directory_entry.end());
  file.insert(file.end(), {static_cast<std::uint8_t>(image_offset), 0, 0, 0});
  file.insert(file.end(), image.begin(), image.end());
  return {ImageFormat::ico, std::move(file)};
}

}  // namespace corvel::shell::images
