#pragma once
// Text conversions shared by the whole project. Texts are UTF-8 throughout;
// UTF-16 arrives only from Windows APIs and is converted strictly.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace corvel::text {

enum class DecodeError {
  unpaired_surrogate,  // UTF-16 input with a lone high or low surrogate
  invalid_utf8,        // UTF-8 input that is not well formed
};

// Strict UTF-16 to UTF-8: an unpaired surrogate is an error, never replaced.
std::expected<std::string, DecodeError> utf16_to_utf8(std::u16string_view units);

// Little-endian UTF-16 bytes to UTF-8. An odd trailing byte is ignored.
std::expected<std::string, DecodeError> utf16le_bytes_to_utf8(std::span<const std::byte> bytes);

// UTF-8 to UTF-16 for Windows APIs. Fails on malformed UTF-8.
std::expected<std::u16string, DecodeError> utf8_to_utf16(std::string_view utf8);

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Characters with the Unicode White_Space property.
bool is_white_space(char32_t c);

// The text without White_Space characters at either end. The input must be
// valid UTF-8; inner characters are left as they are.
std::string_view trim_white_space(std::string_view utf8);

}  // namespace corvel::text
