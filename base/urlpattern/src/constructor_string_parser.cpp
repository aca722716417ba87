/*
 * Splits a constructor string into the structured form by a state machine over the lenient token
 * stream. When a delimiter (":" after a protocol, "@", a port ":", "/", "?", "#") appears outside
 * any open/close group, change_state copies the code points from component_start_ up to the
 * current token into the field of the state being left. Rewinds let the parser re-read a stretch
 * once it learns what that stretch was, such as an authority that turns out to be a username or a
 * hostname. Components skipped over are filled in as empty (or "/" for a special scheme's
 * pathname), and a hostname without a port gets an empty port.
 */
#include "constructor_string_parser.hpp"

#include <optional>
#include <vector>

#include "corvel/code_points.hpp"
#include "tokenizer.hpp"

namespace corvel::url_pattern_detail {
namespace {

enum class State { init, protocol, authority, username, password, hostname, port, pathname, search, hash, done };

// init, authority and done have no field, so leaving them stores nothing.
std::optional<std::string>* result_field(UrlPatternInit& result, State state) {
  switch (state) {
    case State::protocol:
      return &result.protocol;
    case State::username:
      return &result.username;
    case State::password:
      return &result.password;
    case State::hostname:
      return &result.hostname;
    case State::port:
      return &result.port;
    case State::pathname:
      return &result.pathname;
    case State::search:
      return &result.search;
    case State::hash:
      return &result.hash;
    default:
      return nullptr;
  }
}

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::u32string input, std::vector<Token> tokens, const ProtocolIsSpecial& protocol_is_special)
      : input_(std::move(input)), tokens_(std::move(tokens)), protocol_is_special_(protocol_is_special) {}

  std::expected<UrlPatternInit, std::string> run() {
    while (token_index_ < tokens_.size()) {
      // Reset on every pass; change_state and rewind set it to 0 so the token at the new position
      // is read again rather than skipped.
      token_increment_ = 1;
      if (tokens_[token_index_].type == TokenType::end) {
        // No ":" was found before the end, so the string is read from the start as relative: "#x"
        // becomes a hash, "?x" a search, and anything else, such as "/foo", a pathname.
        if (state_ == State::init) {
          rewind();
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          token_index_ += token_increment_;
          continue;
        }
        if (state_ == State::authority) {
          rewind_and_set_state(State::hostname);
          token_index_ += token_increment_;
          continue;
        }
        // Leaving for done stores the last component's text.
        change_state(State::done, 0);
        break;
      }
      if (tokens_[token_index_].type == TokenType::open) {
        ++group_depth_;
        token_index_ += token_increment_;
        continue;
      }
      // Tokens inside a group are skipped so delimiters there never split components. A close
      // token lowers the depth and then falls through to step like any other token.
      if (group_depth_ > 0) {
        if (tokens_[token_index_].type == TokenType::close) {
          --group_depth_;
        } else {
          token_index_ += token_increment_;
          continue;
        }
      }
      if (!step()) return std::unexpected(error_);
      token_index_ += token_increment_;
    }
    // A pattern that names a hostname but no port gets an empty port.
    if (result_.hostname && !result_.port) result_.port = "";
    return std::move(result_);
  }

 private:
  bool step() {
    switch (state_) {
      case State::init:
        // The first ":" outside a group means the text so far was a protocol; rewinding re-reads
        // it in the protocol state.
        if (is_non_special_pattern_char(token_index_, U':')) rewind_and_set_state(State::protocol);
        break;
      case State::protocol:
        if (is_non_special_pattern_char(token_index_, U':')) {
          // The callback decides whether the protocol text matches a special scheme; its error
          // aborts the whole parse.
          auto special = protocol_is_special_(make_component_string());
          if (!special) {
            error_ = special.error();
            return false;
          }
          protocol_matches_special_scheme_ = *special;
          State next_state = State::pathname;
          std::size_t skip = 1;
          // A following "//" is skipped together with the ":" (three tokens). A special scheme
          // without slashes still enters authority. A non-special one without slashes goes to
          // pathname, so "data:foo" gives pathname "foo".
          if (next_is_authority_slashes()) {
            next_state = State::authority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            next_state = State::authority;
          }
          change_state(next_state, skip);
        }
        break;
      case State::authority:
        if (is_non_special_pattern_char(token_index_, U'@')) {
          rewind_and_set_state(State::username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set_state(State::hostname);
        }
        break;
      case State::username:
        if (is_non_special_pattern_char(token_index_, U':')) {
          change_state(State::password, 1);
        } else if (is_non_special_pattern_char(token_index_, U'@')) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_non_special_pattern_char(token_index_, U'@')) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // Bracket depth keeps the colons of an IPv6 literal from starting a port; in "[::1]:8080"
        // only the colon after "]" does.
        if (is_non_special_pattern_char(token_index_, U'[')) {
          ++ipv6_bracket_depth_;
        } else if (is_non_special_pattern_char(token_index_, U']')) {
          --ipv6_bracket_depth_;
        } else if (is_non_special_pattern_char(token_index_, U':') && ipv6_bracket_depth_ == 0) {
          change_state(State::port, 1);
        } else {
          enter_pathname_search_or_hash();
        }
        break;
      case State::port:
        enter_pathname_search_or_hash();
        break;
      case State::pathname:
        enter_search_or_hash();
        break;
      case State::search:
        if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    return true;
  }

  // After the host: "/" starts the pathname, "?" the search, "#" the hash.
  void enter_pathname_search_or_hash() {
    if (is_pathname_start()) {
      change_state(State::pathname, 0);
    } else {
      enter_search_or_hash();
    }
  }
  void enter_search_or_hash() {
    if (is_search_prefix()) {
      change_state(State::search, 1);
    } else if (is_hash_prefix()) {
      change_state(State::hash, 1);
    }
  }

  static bool one_of(State state, std::initializer_list<State> states) {
    for (State s : states) {
      if (s == state) return true;
    }
    return false;
  }

  void change_state(State new_state, std::size_t skip) {
    // Stores the text of the component being left, then fills in components the jump passed over.
    if (std::optional<std::string>* field = result_field(result_, state_)) *field = make_component_string();
    if (state_ != State::init && new_state != State::done) {
      using enum State;
      // Leaving protocol for pathname, as in "data:foo", sets hostname to "".
      if (one_of(state_, {protocol, authority, username, password}) &&
          one_of(new_state, {port, pathname, search, hash}) && !result_.hostname) {
        result_.hostname = "";
      }
      if (one_of(state_, {protocol, authority, username, password, hostname, port}) &&
          one_of(new_state, {search, hash}) && !result_.pathname) {
        // Jumping to search or hash without a pathname gives "/" for special schemes and ""
        // otherwise.
        result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
      }
      if (one_of(state_, {protocol, authority, username, password, hostname, port, pathname}) && new_state == hash &&
          !result_.search) {
        result_.search = "";
      }
    }
    state_ = new_state;
    token_index_ += skip;
    component_start_ = token_index_;
    token_increment_ = 0;
  }

  void rewind() {
    token_index_ = component_start_;
    token_increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  // An index past the end clamps to the last token, so lookahead such as next_is_authority_slashes
  // never reads out of range.
  const Token& safe_token(std::size_t index) const { return index < tokens_.size() ? tokens_[index] : tokens_.back(); }

  // Only character-like tokens holding exactly that one code point count, so names, regexps and
  // wildcards never act as delimiters.
  bool is_non_special_pattern_char(std::size_t index, char32_t value) const {
    const Token& token = safe_token(index);
    if (token.value.size() != 1 || token.value[0] != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_character ||
           token.type == TokenType::invalid_character;
  }

  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(token_index_ + 1, U'/') && is_non_special_pattern_char(token_index_ + 2, U'/');
  }
  bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, U'/'); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, U'#'); }
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(token_index_, U'?')) return true;
    // A "?" tokenized as something other than a character still starts the search unless it
    // follows a name, regexp, close or asterisk, which it would make optional instead: "/foo?x"
    // splits at "?", while "/:id?" does not.
    if (tokens_[token_index_].value != U"?") return false;
    if (token_index_ == 0) return true;
    const TokenType previous = safe_token(token_index_ - 1).type;
    return previous != TokenType::name && previous != TokenType::regexp && previous != TokenType::close &&
           previous != TokenType::asterisk;
  }

  std::string make_component_string() const {
    // Token indexes are code-point offsets into input_. The slice runs from the component's first
    // token up to, but not including, the current token, and is converted to UTF-8.
    const std::size_t start = safe_token(component_start_).index;
    const std::size_t end = tokens_[token_index_].index;
    return code_points::to_utf8(std::u32string_view(input_).substr(start, end - start));
  }

  std::u32string input_;
  std::vector<Token> tokens_;
  const ProtocolIsSpecial& protocol_is_special_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  std::size_t token_increment_ = 1;
  std::size_t group_depth_ = 0;
  long ipv6_bracket_depth_ = 0;  // a stray ']' may take it below zero
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::init;
  std::string error_;
};

}  // namespace

std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view input,
                                                                    const ProtocolIsSpecial& protocol_is_special) {
  std::u32string code_points = code_points::to_utf32(input);
  // Tokenizes in lenient mode over code points; tokenizer errors are returned as they are.
  auto tokens = tokenize(code_points, TokenizePolicy::lenient);
  if (!tokens) return std::unexpected(tokens.error());
  return ConstructorStringParser(std::move(code_points), std::move(*tokens), protocol_is_special).run();
}

}  // namespace corvel::url_pattern_detail
