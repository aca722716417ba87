#pragma once
// UTF-8 by code point, for parsers and matchers that work on code points.
// Decoding follows the WHATWG Encoding Standard's UTF-8 decoder: each maximal
// ill-formed subsequence reads as one U+FFFD, so any byte string decodes and
// every decoder in the project agrees on where characters begin.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvel::code_points {

inline constexpr char32_t replacement_character = 0xFFFD;

struct Decoded {
  char32_t value;
  std::size_t length;  // bytes consumed, at least 1
  bool valid = true;   // false when `value` replaces an ill-formed sequence
};

// Decodes the code point that starts at byte `at` (which must be inside
// `text`).
Decoded decode_utf8(std::string_view text, std::size_t at);

// Appends `c` as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t c);

std::u32string to_utf32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace corvel::code_points
