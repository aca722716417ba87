#pragma once
// UTF-8 decoding and encoding by code point, for parsers that work on code
// points. Decoding is lenient the way the web's USVString conversion is: a
// byte that does not start a well-formed sequence reads as U+FFFD and is
// skipped alone, so any byte string decodes.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvel::code_points {

inline constexpr char32_t replacement_character = 0xFFFD;

struct Decoded {
  char32_t value;
  std::size_t length;  // bytes consumed, at least 1
};

// Decodes the code point that starts at byte `at` (which must be inside
// `text`).
Decoded decode_utf8(std::string_view text, std::size_t at);

// Appends `c` as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t c);

std::u32string to_utf32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

}  // namespace corvel::code_points
