#pragma once
// Parses ECMAScript regular expression syntax in Unicode-sets ("v") mode.

#include <expected>
#include <string>
#include <string_view>

#include "regex_ast.hpp"

namespace corvel::regex_detail {

// Groups and classes may nest this deep; deeper patterns are refused so that
// the recursive parser and compiler stay within a small stack.
inline constexpr std::size_t max_nesting_depth = 64;

std::expected<ParsedRegex, std::string> parse_regex(std::u32string_view pattern);

}  // namespace corvel::regex_detail
