#include "tokenizer.hpp"

#include "corvel/ecmascript_unicode.hpp"

namespace corvel::url_pattern_detail {
namespace {

class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::expected<std::vector<Token>, std::string> run() {
    while (index_ < input_.size()) {
      seek_and_get_next(index_);
      if (!step()) return std::unexpected(error_);
    }
    add_token_with_default_length(TokenType::end, index_, index_);
    return std::move(tokens_);
  }

 private:
  void get_next() { code_point_ = input_[next_index_++]; }
  void seek_and_get_next(std::size_t at) {
    next_index_ = at;
    get_next();
  }

  void add_token(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    tokens_.push_back(Token{type, index_, std::u32string(input_.substr(value_position, value_length))});
    index_ = next_position;
  }
  void add_token_with_default_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }
  void add_token_with_default_position_and_length(TokenType type) {
    add_token_with_default_length(type, next_index_, index_);
  }

  // False when the policy is strict (the error is then set).
  bool tokenizing_error(std::size_t next_position, std::size_t value_position, const char* message) {
    if (policy_ == TokenizePolicy::strict) {
      error_ = message;
      return false;
    }
    add_token_with_default_length(TokenType::invalid_character, next_position, value_position);
    return true;
  }

  bool step() {
    switch (code_point_) {
      case '*':
        add_token_with_default_position_and_length(TokenType::asterisk);
        return true;
      case '+':
      case '?':
        add_token_with_default_position_and_length(TokenType::other_modifier);
        return true;
      case '\\': {
        if (index_ == input_.size() - 1) return tokenizing_error(next_index_, index_, "pattern ends with a backslash");
        const std::size_t escaped_index = next_index_;
        get_next();
        add_token_with_default_length(TokenType::escaped_character, next_index_, escaped_index);
        return true;
      }
      case '{':
        add_token_with_default_position_and_length(TokenType::open);
        return true;
      case '}':
        add_token_with_default_position_and_length(TokenType::close);
        return true;
      case ':':
        return name();
      case '(':
        return regexp();
      default:
        add_token_with_default_position_and_length(TokenType::character);
        return true;
    }
  }

  bool name() {
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_get_next(position);
      const bool valid = position == start ? ecmascript::is_identifier_start(code_point_)
                                           : ecmascript::is_identifier_part(code_point_);
      if (!valid) break;
      position = next_index_;
    }
    if (position <= start) return tokenizing_error(start, index_, "missing group name after ':'");
    add_token_with_default_length(TokenType::name, position, start);
    return true;
  }

  bool regexp() {
    std::size_t depth = 1;
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_get_next(position);
      if (code_point_ > 0x7F) return tokenizing_error(start, index_, "regular expression group is not ASCII");
      if (position == start && code_point_ == '?') {
        return tokenizing_error(start, index_, "regular expression group starts with '?'");
      }
      if (code_point_ == '\\') {
        if (position == input_.size() - 1) {
          return tokenizing_error(start, index_, "regular expression group ends with a backslash");
        }
        get_next();
        if (code_point_ > 0x7F) return tokenizing_error(start, index_, "regular expression group is not ASCII");
        position = next_index_;
        continue;
      }
      if (code_point_ == ')') {
        --depth;
        if (depth == 0) {
          position = next_index_;
          break;
        }
      } else if (code_point_ == '(') {
        ++depth;
        if (position == input_.size() - 1) {
          return tokenizing_error(start, index_, "unterminated regular expression group");
        }
        const std::size_t temporary = next_index_;
        get_next();
        if (code_point_ != '?') {
          return tokenizing_error(start, index_, "capturing groups are not allowed inside a regular expression group");
        }
        next_index_ = temporary;
      }
      position = next_index_;
    }
    if (depth != 0) return tokenizing_error(start, index_, "unterminated regular expression group");
    const std::size_t length = position - start - 1;
    if (length == 0) return tokenizing_error(start, index_, "empty regular expression group");
    add_token(TokenType::regexp, position, start, length);
    return true;
  }

  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
  std::string error_;
};

}  // namespace

std::expected<std::vector<Token>, std::string> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace corvel::url_pattern_detail
