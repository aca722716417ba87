#pragma once
// Punycode (RFC 3492) with 31-bit overflow limits. Both directions run in
// O(n log n) so that megabyte-long labels from hostile input stay cheap.

#include <optional>
#include <string>
#include <string_view>

namespace corvel::punycode {

// Encodes code points to Punycode (without an "xn--" prefix); empty on
// overflow.
std::optional<std::string> encode(std::u32string_view input);

// Decodes Punycode text (without the prefix); empty when the text is not
// valid Punycode or decodes past U+10FFFF or to a surrogate.
std::optional<std::u32string> decode(std::string_view input);

}  // namespace corvel::punycode
