#pragma once
// Code point level helpers for UTS #46: UTF-8 conversion, property lookups in
// the generated tables, and NFC.

#include <cstdint>
#include <string>
#include <string_view>

#include "unicode_tables.hpp"

namespace corvel::url_unicode {

// WHATWG "UTF-8 decode without BOM": each maximal invalid subsequence becomes
// U+FFFD.
std::u32string utf8_decode(std::string_view bytes);
// The same decoding written back as UTF-8 (well-formed output).
std::string utf8_sanitize(std::string_view bytes);
void utf8_append(std::string& out, char32_t c);
std::string utf8_encode(std::u32string_view code_points);

struct IdnaStatus {
  IdnaKind kind;
  std::u32string_view mapping;  // for mapped_string
  char32_t single;              // for mapped_delta
};
IdnaStatus idna_status(char32_t c);

BidiClass bidi_class(char32_t c);
JoiningType joining_type(char32_t c);
bool is_combining_mark(char32_t c);
std::uint8_t combining_class(char32_t c);

// Unicode Normalization Form C.
std::u32string to_nfc(std::u32string_view text);

}  // namespace corvel::url_unicode
