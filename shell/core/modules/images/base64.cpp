#include "modules/images/base64.hpp"

#include <array>

namespace corvel::shell::images {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t invalid = 0xFF;

constexpr auto decode_table = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(invalid);
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

std::string bad_character(std::size_t offset) {
  return "invalid base64: unexpected character at offset " + std::to_string(offset);
}

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    text += alphabet[group >> 18 & 63];
    text += alphabet[group >> 12 & 63];
    text += alphabet[group >> 6 & 63];
    text += alphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t group = std::uint32_t{bytes[i]} << 16 | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    text += alphabet[group >> 18 & 63];
    text += alphabet[group >> 12 & 63];
    text += rest == 2 ? alphabet[group >> 6 & 63] : '=';
    text += '=';
  }
  return text;
}

std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text) {
  std::size_t length = text.size();
  if (length % 4 == 0 && length >= 4) {
    // Strip the padding: "xx==" or "xxx=".
    if (text[length - 1] == '=') {
      --length;
      if (text[length - 1] == '=') {
        --length;
      }
    }
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(length / 4 * 3 + (length % 4 == 0 ? 0 : length % 4 - 1));

  std::uint32_t group = 0;
  int filled = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t value = decode_table[static_cast<unsigned char>(text[i])];
    if (value == invalid) {
      return std::unexpected(bad_character(i));
    }
    group = group << 6 | value;
    if (++filled == 4) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      filled = 0;
    }
  }
  // 2 or 3 characters left: 1 or 2 bytes, and the unused low bits must be 0
  // so that every byte sequence has one encoding. 1 left is half a byte.
  if (filled == 1) {
    return std::unexpected("invalid base64: " + std::to_string(text.size()) + " characters cannot encode whole bytes");
  }
  if (filled == 2) {
    if ((group & 0xF) != 0) {
      return std::unexpected(bad_character(length - 1));
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  } else if (filled == 3) {
    if ((group & 0x3) != 0) {
      return std::unexpected(bad_character(length - 1));
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return bytes;
}

}  // namespace corvel::shell::images
