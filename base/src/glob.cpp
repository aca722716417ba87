#include "corvel/glob.hpp"

#include "corvel/code_points.hpp"
#include "corvel/text.hpp"

namespace corvel {
namespace {

// Decodes one code point of valid UTF-8 at `pos` and advances past it.
char32_t next_code_point(std::string_view s, std::size_t& pos) {
  const code_points::Decoded decoded = code_points::decode_utf8(s, pos);
  pos += decoded.length;
  return decoded.value;
}

}  // namespace

std::expected<LabelGlob, std::string> LabelGlob::compile(std::string_view pattern) {
  if (!text::is_valid_utf8(pattern)) return std::unexpected(std::string{"label pattern is not valid UTF-8"});
  LabelGlob glob;
  glob.source_ = std::string(pattern);
  const auto error = [&](std::string_view what) {
    return std::unexpected("invalid label pattern \"" + std::string(pattern) + "\": " + std::string(what));
  };
  const auto append_literal = [&](std::string_view bytes) {
    if (glob.tokens_.empty() || glob.tokens_.back().kind != Token::Kind::literal) {
      glob.tokens_.push_back({Token::Kind::literal, {}, {}, false});
    }
    glob.tokens_.back().literal.append(bytes);
  };

  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const std::size_t start = pos;
    const char32_t c = next_code_point(pattern, pos);
    if (c == '*') {
      // Consecutive stars mean the same as one.
      if (glob.tokens_.empty() || glob.tokens_.back().kind != Token::Kind::any_run) {
        glob.tokens_.push_back({Token::Kind::any_run, {}, {}, false});
      }
    } else if (c == '?') {
      glob.tokens_.push_back({Token::Kind::any_one, {}, {}, false});
    } else if (c == '\\') {
      if (pos >= pattern.size()) return error("trailing backslash");
      const std::size_t escaped = pos;
      next_code_point(pattern, pos);
      append_literal(pattern.substr(escaped, pos - escaped));
    } else if (c == '[') {
      Token set{Token::Kind::set, {}, {}, false};
      if (pos < pattern.size() && pattern[pos] == '!') {
        set.negated = true;
        ++pos;
      }
      bool closed = false;
      bool first = true;
      while (pos < pattern.size()) {
        char32_t member = next_code_point(pattern, pos);
        if (member == ']' && !first) {
          closed = true;
          break;
        }
        first = false;
        if (member == '\\') {
          if (pos >= pattern.size()) return error("trailing backslash");
          member = next_code_point(pattern, pos);
        }
        char32_t last = member;
        if (pos + 1 < pattern.size() && pattern[pos] == '-' && pattern[pos + 1] != ']') {
          ++pos;
          last = next_code_point(pattern, pos);
          if (last == '\\') {
            if (pos >= pattern.size()) return error("trailing backslash");
            last = next_code_point(pattern, pos);
          }
          if (last < member) return error("reversed range in [...]");
        }
        set.ranges.push_back({member, last});
      }
      if (!closed) return error("unterminated [...]");
      glob.tokens_.push_back(std::move(set));
    } else {
      append_literal(pattern.substr(start, pos - start));
    }
  }
  return glob;
}

bool LabelGlob::match_one(const Token& token, std::string_view label, std::size_t& pos) const {
  switch (token.kind) {
    case Token::Kind::literal:
      if (label.substr(pos, token.literal.size()) != token.literal) return false;
      pos += token.literal.size();
      return true;
    case Token::Kind::any_one:
      if (pos >= label.size()) return false;
      next_code_point(label, pos);
      return true;
    case Token::Kind::set: {
      if (pos >= label.size()) return false;
      const char32_t c = next_code_point(label, pos);
      bool in_set = false;
      for (const Range& range : token.ranges) in_set = in_set || (c >= range.first && c <= range.last);
      return in_set != token.negated;
    }
    case Token::Kind::any_run:
      return true;
  }
  return false;
}

bool LabelGlob::matches(std::string_view label) const {
  if (!text::is_valid_utf8(label)) return false;
  // Iterative matching with one remembered star: linear in practice and
  // O(tokens x label) at worst, never exponential.
  std::size_t token = 0;
  std::size_t pos = 0;
  std::size_t star_token = tokens_.size();
  std::size_t star_pos = 0;
  while (true) {
    if (token < tokens_.size() && tokens_[token].kind == Token::Kind::any_run) {
      star_token = token++;
      star_pos = pos;
      continue;
    }
    if (token == tokens_.size() && pos == label.size()) return true;
    std::size_t next = pos;
    if (token < tokens_.size() && match_one(tokens_[token], label, next)) {
      ++token;
      pos = next;
      continue;
    }
    if (star_token == tokens_.size() || star_pos >= label.size()) return false;
    next_code_point(label, star_pos);
    token = star_token + 1;
    pos = star_pos;
  }
}

}  // namespace corvel
