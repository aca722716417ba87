#include "support/test_images.hpp"

#include <cstdlib>

namespace corvel::shell::testing {

namespace {

void put_16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put_32(Bytes& bytes, std::uint32_t value) {
  put_16(bytes, value & 0xFFFF);
  put_16(bytes, value >> 16);
}
void put_big_32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// CRC-32 of a PNG chunk's type and data (ISO 3309, as in zlib).
std::uint32_t chunk_crc(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
  }
  return ~crc;
}

void put_chunk(Bytes& bytes, const char (&type)[5], const Bytes& data) {
  put_big_32(bytes, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = bytes.size();
  bytes.insert(bytes.end(), type, type + 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  put_big_32(bytes, chunk_crc(bytes.data() + start, bytes.size() - start));
}

void put_info_header(Bytes& bytes, std::uint32_t width, std::int32_t height, std::uint32_t bits) {
  put_32(bytes, 40);
  put_32(bytes, width);
  put_32(bytes, static_cast<std::uint32_t>(height));
  put_16(bytes, 1);  // planes
  put_16(bytes, bits);
  for (int field = 0; field < 6; ++field) {  // compression (none), sizes, resolutions, colours
    put_32(bytes, 0);
  }
}

}  // namespace

std::array<std::uint8_t, 4> fixture_pixel(std::uint32_t x, std::uint32_t y) {
  return {static_cast<std::uint8_t>(40 * x + 10), static_cast<std::uint8_t>(80 * y + 20),
          static_cast<std::uint8_t>(7 * (x + y) + 30), 0xFF};
}

Bytes fixture_rgba(std::uint32_t width, std::uint32_t height) {
  Bytes rgba;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto pixel = fixture_pixel(x, y);
      rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
  }
  return rgba;
}

Bytes bmp_24bit(std::uint32_t width, std::uint32_t height, bool top_down) {
  const std::uint32_t row_bytes = (width * 3 + 3) / 4 * 4;
  Bytes bytes{'B', 'M'};
  put_32(bytes, 54 + row_bytes * height);
  put_32(bytes, 0);
  put_32(bytes, 54);
  put_info_header(bytes, width, top_down ? -static_cast<std::int32_t>(height) : static_cast<std::int32_t>(height), 24);
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint32_t y = top_down ? row : height - 1 - row;
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto pixel = fixture_pixel(x, y);
      bytes.insert(bytes.end(), {pixel[2], pixel[1], pixel[0]});
    }
    bytes.resize(bytes.size() + (row_bytes - width * 3), 0);
  }
  return bytes;
}

std::uint8_t icon_alpha(std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>(255 - 64 * (x + 2 * y)); }

Bytes ico_with_bitmap() {
  Bytes image;
  put_info_header(image, 2, 4, 32);  // the height counts colour and mask rows
  for (std::uint32_t row = 0; row < 2; ++row) {
    const std::uint32_t y = 1 - row;  // bottom-up
    for (std::uint32_t x = 0; x < 2; ++x) {
      const auto pixel = fixture_pixel(x, y);
      image.insert(image.end(), {pixel[2], pixel[1], pixel[0], icon_alpha(x, y)});
    }
  }
  image.resize(image.size() + 8, 0);  // the AND mask: 2 rows of 4 bytes, all drawn

  Bytes bytes{0, 0, 1, 0, 1, 0,  // header: an icon file of one image
              2, 2, 0, 0};       // 2 x 2 pixels, no palette
  put_16(bytes, 1);
  put_16(bytes, 32);
  put_32(bytes, static_cast<std::uint32_t>(image.size()));
  put_32(bytes, 22);
  bytes.insert(bytes.end(), image.begin(), image.end());
  return bytes;
}

Bytes jpeg_16x8() {
  Bytes bytes{0xFF, 0xD8,                                                                      // SOI
              0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,  // APP0
              0x00, 0x01, 0x00, 0x00};
  for (std::uint8_t table = 0; table < 2; ++table) {  // DQT: two tables of all ones
    bytes.insert(bytes.end(), {0xFF, 0xDB, 0x00, 0x43, table});
    bytes.resize(bytes.size() + 64, 0x01);
  }
  const Bytes rest{
      // SOF0: 8 bits, 8 rows, 16 columns, three components without subsampling
      0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01,
      // DHT: four Huffman tables of one code each
      0xFF, 0xC4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x06, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      // SOS and the scan data
      0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x9F, 0x4A, 0xF5, 0xB0, 0x01,
      0xFF, 0xD9};  // EOI
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

Bytes png_header_only(std::uint32_t width, std::uint32_t height) {
  Bytes bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  put_big_32(bytes, width);
  put_big_32(bytes, height);
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, methods, CRC
  bytes.insert(bytes.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  return bytes;
}

Bytes png_claiming(std::uint32_t width, std::uint32_t height) {
  Bytes bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  put_big_32(header, width);
  put_big_32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter choice, no interlace
  put_chunk(bytes, "IHDR", header);
  // zlib's compression of 34 zero bytes: the whole data of a 4 x 2 image
  // (each row a filter byte and transparent black pixels).
  put_chunk(bytes, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0x20, 0x04, 0x00, 0x00, 0x22, 0x00, 0x01});
  put_chunk(bytes, "IEND", {});
  return bytes;
}

}  // namespace corvel::shell::testing
