#pragma once
// The pattern-string tokenizer of the URL Pattern Standard. Works on code
// points; token indexes count code points.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::url_pattern_detail {

enum class TokenType {
  open,               // {
  close,              // }
  regexp,             // (...), value without the parentheses
  name,               // :name, value without the colon
  character,          // a code point without special meaning
  escaped_character,  // \x, value without the backslash
  other_modifier,     // ? or +
  asterisk,           // *
  end,
  invalid_character,
};

struct Token {
  TokenType type = TokenType::invalid_character;
  std::size_t index = 0;  // code point index of the token's first code point
  std::u32string value;
};

enum class TokenizePolicy { strict, lenient };

// A strict tokenizer fails on the first invalid code point; a lenient one
// turns it into an invalid_character token.
std::expected<std::vector<Token>, std::string> tokenize(std::u32string_view input, TokenizePolicy policy);

}  // namespace corvel::url_pattern_detail
