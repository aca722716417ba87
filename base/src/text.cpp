#include "corvel/text.hpp"

#include <cstdint>

#include "corvel/code_points.hpp"

namespace corvel::text {
namespace {

constexpr bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Decodes one code point at `pos`, advancing it; returns U+FFFFFFFF on
// ill-formed input.
constexpr char32_t invalid = 0xFFFFFFFF;

char32_t decode_utf8(std::string_view s, std::size_t& pos) {
  const code_points::Decoded decoded = code_points::decode_utf8(s, pos);
  if (!decoded.valid) return invalid;
  pos += decoded.length;
  return decoded.value;
}

// Decodes the code point that ends just before `end`; returns it and its length.
std::pair<char32_t, std::size_t> decode_utf8_backwards(std::string_view s, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<std::uint8_t>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t pos = start;
  const char32_t c = decode_utf8(s, pos);
  if (c == invalid || pos != end) return {invalid, 1};
  return {c, end - start};
}

}  // namespace

std::expected<std::string, DecodeError> utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (is_high_surrogate(c)) {
      if (i + 1 >= units.size() || !is_low_surrogate(units[i + 1])) {
        return std::unexpected(DecodeError::unpaired_surrogate);
      }
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (is_low_surrogate(c)) {
      return std::unexpected(DecodeError::unpaired_surrogate);
    }
    code_points::append_utf8(out, c);
  }
  return out;
}

std::expected<std::string, DecodeError> utf16le_bytes_to_utf8(std::span<const std::byte> bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(std::to_integer<unsigned>(bytes[2 * i]) |
                                     (std::to_integer<unsigned>(bytes[2 * i + 1]) << 8));
  }
  return utf16_to_utf8(units);
}

std::expected<std::u16string, DecodeError> utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = decode_utf8(utf8, pos);
    if (c == invalid) return std::unexpected(DecodeError::invalid_utf8);
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (decode_utf8(bytes, pos) == invalid) return false;
  }
  return true;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t next = begin;
    const char32_t c = decode_utf8(utf8, next);
    if (c == invalid || !is_white_space(c)) break;
    begin = next;
  }
  std::size_t end = utf8.size();
  while (end > begin) {
    const auto [c, length] = decode_utf8_backwards(utf8, end);
    if (c == invalid || !is_white_space(c)) break;
    end -= length;
  }
  return utf8.substr(begin, end - begin);
}

}  // namespace corvel::text
