#pragma once
// JSON string literals (RFC 8259) with fixed escaping choices: the two-letter
// escapes for \b \t \n \f \r, \u00xx (lowercase hex) for the other control
// characters, and everything else, "/" and U+007F included, as itself.

#include <optional>
#include <string>
#include <string_view>

namespace corvel::json {

// The quoted literal, or nothing when `text` is not valid UTF-8.
std::optional<std::string> string_literal(std::string_view text);

}  // namespace corvel::json
