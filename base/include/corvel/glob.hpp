#pragma once
// Shell-style wildcard patterns for window and web-view labels:
//   *        any run of characters, also an empty one
//   ?        exactly one character
//   [abc]    one of the listed characters; ranges as in [a-z]
//   [!abc]   one character not listed
//   \c       the character c itself
// A pattern without wildcards matches only the identical label. Characters are
// Unicode code points of UTF-8 text.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

class LabelGlob {
 public:
  // Compiles `pattern`; an unterminated class, an empty class, a reversed
  // range, a trailing backslash or invalid UTF-8 is an error.
  static std::expected<LabelGlob, std::string> compile(std::string_view pattern);

  // Does not allocate.
  bool matches(std::string_view label) const;

  const std::string& source() const { return source_; }

 private:
  struct Range {
    char32_t first;
    char32_t last;
  };
  struct Token {
    enum class Kind { literal, any_one, any_run, set } kind;
    std::string literal;        // kind == literal: UTF-8 text to match as is
    std::vector<Range> ranges;  // kind == set
    bool negated = false;       // kind == set
  };

  bool match_one(const Token& token, std::string_view label, std::size_t& pos) const;

  std::string source_;
  std::vector<Token> tokens_;
};

}  // namespace corvel
