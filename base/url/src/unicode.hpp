#pragma once
// Code point level helpers for UTS #46: property lookups in the generated
// tables, and NFC. UTF-8 conversion is corvel/code_points.hpp.

#include <cstdint>
#include <string>
#include <string_view>

#include "unicode_tables.hpp"

namespace corvel::url_unicode {

struct IdnaStatus {
  IdnaKind kind;
  std::u16string_view mapping;  // for mapped_string, UTF-16
  char32_t single;              // for mapped_delta
};
IdnaStatus idna_status(char32_t c);
// Appends well-formed UTF-16 text (a mapping) as code points.
void append_utf16(std::u32string& out, std::u16string_view text);

BidiClass bidi_class(char32_t c);
JoiningType joining_type(char32_t c);
bool is_combining_mark(char32_t c);
std::uint8_t combining_class(char32_t c);

// Unicode Normalization Form C.
std::u32string to_nfc(std::u32string_view text);

}  // namespace corvel::url_unicode
