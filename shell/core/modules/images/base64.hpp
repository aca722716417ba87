#pragma once
// Base64 (RFC 4648, standard alphabet) for binary data on the page bridge:
// 4 characters for every 3 bytes, where a JSON array of numbers would take
// up to 4 characters for each byte and far more memory while parsed. Both
// directions size their output once and make one pass.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::shell::images {

// Padded with "=".
std::string encode_base64(std::span<const std::uint8_t> bytes);

// Accepts the text with or without its "=" padding; nothing else (no white
// space, no URL-safe alphabet). The error names the first bad offset.
std::expected<std::vector<std::uint8_t>, std::string> decode_base64(std::string_view text);

}  // namespace corvel::shell::images
