/*
 * Turns a pattern string into a part list, and turns part lists back into a regular expression or
 * a pattern string. parse_pattern_string tokenizes strictly and passes the tokens to
 * PatternParser, which consumes them left to right. It gathers literal text in a pending buffer
 * that is encoded into one fixed part whenever a group, a wildcard or the end arrives.
 * generate_regexp builds the anchored expression and lists group names in capture order.
 * generate_pattern_string writes parts back as pattern text, adding braces or a backslash where
 * plain text would reparse differently. Encoding can fail, and the first failure becomes the parse
 * error.
 */
#include "pattern_parser.hpp"

#include <algorithm>
#include <optional>

#include "corvel/code_points.hpp"
#include "corvel/ecmascript_unicode.hpp"
#include "tokenizer.hpp"

namespace corvel::url_pattern_detail {
namespace {

std::string utf8(std::u32string_view text) { return code_points::to_utf8(text); }

std::string_view modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::zero_or_more:
      return "*";
    case PartModifier::optional:
      return "?";
    case PartModifier::one_or_more:
      return "+";
    case PartModifier::none:
      break;
  }
  return "";
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Tells whether text placed right after ":name" would be read as more of the name.
bool first_code_point_is_name_part(std::string_view text) {
  if (text.empty()) return false;
  return ecmascript::is_identifier_part(code_points::decode_utf8(text, 0).value);
}

// A zero option character stands for no character, giving an empty string.
std::string option_text(char c) { return c ? std::string(1, c) : std::string(); }

// Appends each piece in turn (GCC 12 warns falsely on "literal" + string).
template <typename... Pieces>
void append(std::string& out, const Pieces&... pieces) {
  (out.append(std::string_view(pieces)), ...);
}

class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, const EncodingCallback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  // Each step consumes at least one token or fails; error_ holds the failing step's message.
  std::expected<std::vector<Part>, std::string> run() {
    while (index_ < tokens_.size()) {
      if (!step()) return std::unexpected(error_);
    }
    return std::move(parts_);
  }

 private:
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const Token* try_consume_modifier() {
    if (const Token* t = try_consume(TokenType::other_modifier)) return t;
    return try_consume(TokenType::asterisk);
  }
  // "*" is a full wildcard only when no name precedes it. After ":name" it is left for
  // try_consume_modifier, so ":id*" is a repeated segment.
  const Token* try_consume_regexp_or_wildcard(const Token* name) {
    const Token* t = try_consume(TokenType::regexp);
    if (!name && !t) t = try_consume(TokenType::asterisk);
    return t;
  }
  bool consume_required(TokenType type) {
    if (try_consume(type)) return true;
    error_ = type == TokenType::close ? "missing '}' in pattern" : "unexpected text in pattern";
    return false;
  }
  // Joins consecutive plain and escaped characters as UTF-8 text, stopping at the first token of
  // any other type.
  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* t = try_consume(TokenType::character);
      if (!t) t = try_consume(TokenType::escaped_character);
      if (!t) break;
      result += utf8(t->value);
    }
    return result;
  }

  // One step handles one form: an optional character, then a name and/or regexp or wildcard; a
  // lone literal character; a "{...}" group; or the end token. Any other token fails through
  // consume_required.
  bool step() {
    const Token* char_token = try_consume(TokenType::character);
    const Token* name_token = try_consume(TokenType::name);
    const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
    if (name_token || regexp_or_wildcard) {
      std::string prefix = char_token ? utf8(char_token->value) : std::string();
      // The leading character becomes the part's prefix only if it equals the options' prefix,
      // e.g. "/" in "/:id"; otherwise it joins the fixed text.
      if (!prefix.empty() && prefix != option_text(options_.prefix)) {
        pending_fixed_ += prefix;
        prefix.clear();
      }
      // Pending text is flushed before the new part so that parts keep their order in the input.
      if (!flush_pending_fixed()) return false;
      const Token* modifier = try_consume_modifier();
      return add_part(prefix, name_token, regexp_or_wildcard, "", modifier);
    }
    const Token* fixed = char_token;
    if (!fixed) fixed = try_consume(TokenType::escaped_character);
    if (fixed) {
      pending_fixed_ += utf8(fixed->value);
      return true;
    }
    if (try_consume(TokenType::open)) {
      std::string prefix = consume_text();
      const Token* name = try_consume(TokenType::name);
      const Token* regexp = try_consume_regexp_or_wildcard(name);
      std::string suffix = consume_text();
      if (!consume_required(TokenType::close)) return false;
      const Token* modifier = try_consume_modifier();
      return add_part(prefix, name, regexp, suffix, modifier);
    }
    if (!flush_pending_fixed()) return false;
    return consume_required(TokenType::end);
  }

  std::optional<std::string> encode(std::string_view text) {
    auto encoded = encode_(text);
    if (!encoded) {
      error_ = encoded.error();
      return std::nullopt;
    }
    return std::move(*encoded);
  }

  // On an encoding failure the pending text is kept and error_ is set.
  bool flush_pending_fixed() {
    if (pending_fixed_.empty()) return true;
    auto encoded = encode(pending_fixed_);
    if (!encoded) return false;
    pending_fixed_.clear();
    parts_.push_back(Part{PartType::fixed_text, std::move(*encoded), PartModifier::none, {}, {}, {}});
    return true;
  }

  bool add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                const std::string& suffix, const Token* modifier_token) {
    PartModifier modifier = PartModifier::none;
    if (modifier_token) {
      if (modifier_token->value == U"?") {
        modifier = PartModifier::optional;
      } else if (modifier_token->value == U"*") {
        modifier = PartModifier::zero_or_more;
      } else if (modifier_token->value == U"+") {
        modifier = PartModifier::one_or_more;
      }
    }
    // A group with neither name nor regexp nor modifier, such as "{abc}", just adds its text to
    // the pending fixed text, merging with its neighbours.
    if (!name_token && !regexp_or_wildcard && modifier == PartModifier::none) {
      pending_fixed_ += prefix;
      return true;
    }
    if (!flush_pending_fixed()) return false;
    // "{abc}?" becomes its own fixed part with a modifier; "{}?" adds nothing.
    if (!name_token && !regexp_or_wildcard) {
      if (prefix.empty()) return true;
      auto encoded = encode(prefix);
      if (!encoded) return false;
      parts_.push_back(Part{PartType::fixed_text, std::move(*encoded), modifier, {}, {}, {}});
      return true;
    }
    // A regexp equal to a wildcard's expression collapses into that wildcard type, so with
    // delimiter '/', ":id([^\/]+?)" gives the same part as ":id".
    std::string regexp_value;
    if (!regexp_or_wildcard) {
      regexp_value = segment_wildcard_;
    } else if (regexp_or_wildcard->type == TokenType::asterisk) {
      regexp_value = full_wildcard_regexp;
    } else {
      regexp_value = utf8(regexp_or_wildcard->value);
    }
    PartType type = PartType::regexp;
    if (regexp_value == segment_wildcard_) {
      type = PartType::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == full_wildcard_regexp) {
      type = PartType::full_wildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token) {
      name = utf8(name_token->value);
    } else {
      // Unnamed groups are numbered from 0 in order of appearance, so the first "*" is named "0".
      name = std::to_string(next_numeric_name_++);
    }
    // Group names are compared against every part so far, which rejects "/:id/:id".
    if (std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; })) {
      error_ = "duplicate group name '" + name + "'";
      return false;
    }
    auto encoded_prefix = encode(prefix);
    if (!encoded_prefix) return false;
    auto encoded_suffix = encode(suffix);
    if (!encoded_suffix) return false;
    parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name), std::move(*encoded_prefix),
                          std::move(*encoded_suffix)});
    return true;
  }

  std::vector<Token> tokens_;
  const PatternOptions& options_;
  const EncodingCallback& encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_fixed_;
  std::size_t index_ = 0;
  std::size_t next_numeric_name_ = 0;
  std::string error_;
};

}  // namespace

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const PatternOptions& options,
                                                                   const EncodingCallback& encode) {
  // The UTF-32 tokens are decoded back to UTF-8 as each part is built.
  auto tokens = tokenize(code_points::to_utf32(input), TokenizePolicy::strict);
  if (!tokens) return std::unexpected(tokens.error());
  return PatternParser(std::move(*tokens), options, encode).run();
}

namespace {

// A backslash before each character of `input` that `special` names.
std::string escape_with_backslashes(std::string_view input, std::string_view special) {
  // Each special character gets one backslash: escape_pattern_string("a+b") gives "a\+b".
  std::string result;
  result.reserve(input.size());
  for (char c : input) {
    if (special.find(c) != std::string_view::npos) result += '\\';
    result += c;
  }
  return result;
}

}  // namespace

std::string escape_regexp_string(std::string_view input) { return escape_with_backslashes(input, ".+*?^${}()[]|/\\"); }

std::string escape_pattern_string(std::string_view input) { return escape_with_backslashes(input, "+*?:{}()\\"); }

// With delimiter '/', this gives "[^\/]+?", because escape_regexp_string escapes '/'.
std::string segment_wildcard_regexp(const PatternOptions& options) {
  std::string result;
  append(result, "[^", escape_regexp_string(option_text(options.delimiter)), "]+?");
  return result;
}

// Only non-fixed parts add names, in order, so names[i] is capture group i+1. "/:id" with prefix
// '/' gives "^(?:\/([^\/]+?))$".
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const PatternOptions& options) {
  GeneratedRegexp out;
  std::string& r = out.source;
  r.push_back('^');
  for (const Part& part : parts) {
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        r += escape_regexp_string(part.value);
      } else {
        append(r, "(?:", escape_regexp_string(part.value), ")");
        r += modifier_text(part.modifier);
      }
      continue;
    }
    out.names.push_back(part.name);
    std::string value = part.value;
    if (part.type == PartType::segment_wildcard) {
      value = segment_wildcard_regexp(options);
    } else if (part.type == PartType::full_wildcard) {
      value = full_wildcard_regexp;
    }
    // A repeated part with affixes repeats "suffix prefix value" inside one capture. Prefix "/"
    // and a segment "+" give "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))", and "*" appends "?" to the
    // whole.
    const bool repeating = part.modifier == PartModifier::zero_or_more || part.modifier == PartModifier::one_or_more;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (!repeating) {
        append(r, "(", value, ")");
        r += modifier_text(part.modifier);
      } else {
        append(r, "((?:", value, ")");
        r += modifier_text(part.modifier);
        r += ")";
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (!repeating) {
      append(r, "(?:", prefix, "(", value, ")", suffix, ")");
      r += modifier_text(part.modifier);
      continue;
    }
    append(r, "(?:", prefix, "((?:", value, ")(?:", suffix, prefix, "(?:", value, "))*)", suffix, ")");
    if (part.modifier == PartModifier::zero_or_more) r += "?";
  }
  r += "$";
  return out;
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  std::string result;
  const std::string prefix_code_point = option_text(options.prefix);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_pattern_string(part.value);
        continue;
      }
      result += '{';
      result += escape_pattern_string(part.value);
      result += '}';
      result += modifier_text(part.modifier);
      continue;
    }
    // Only parser-numbered names begin with a digit, so those are written without ":name".
    const bool custom_name = !part.name.empty() && !is_ascii_digit(part.name[0]);
    bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != prefix_code_point);
    // A custom-named segment followed by text that starts with a name character needs braces:
    // ":id" then "a" would reparse as ":ida". The same holds before an unnamed group, whose "(" or
    // "*" would attach to ":id".
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next && next->prefix.empty() && next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        needs_grouping = first_code_point_is_name_part(next->value);
      } else {
        needs_grouping = !next->name.empty() && is_ascii_digit(next->name[0]);
      }
    }
    // Fixed text ending in the prefix character, followed by a part with no prefix, would reparse
    // with that character as the part's prefix; braces keep it in the fixed text.
    if (!needs_grouping && part.prefix.empty() && previous && previous->type == PartType::fixed_text &&
        !previous->value.empty() && !prefix_code_point.empty() && previous->value.back() == options.prefix) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) append(result, ":", part.name);
    if (part.type == PartType::regexp) {
      append(result, "(", part.value, ")");
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      append(result, "(", segment_wildcard_regexp(options), ")");
    } else if (part.type == PartType::full_wildcard) {
      // "*" is written only where it cannot reparse as a modifier of the previous part. Otherwise,
      // and for every custom-named full wildcard, the wildcard's regexp is written in parentheses.
      if (!custom_name && (!previous || previous->type == PartType::fixed_text ||
                           previous->modifier != PartModifier::none || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        append(result, "(", full_wildcard_regexp, ")");
      }
    }
    // A backslash before a suffix starting with a name character stops ":name" from absorbing it.
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        first_code_point_is_name_part(part.suffix)) {
      result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier_text(part.modifier);
  }
  return result;
}

}  // namespace corvel::url_pattern_detail
