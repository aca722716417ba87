/*
 * A recursive-descent parser turns a pattern, given as code points, into the Node tree of a
 * ParsedRegex. Parser::run starts at parse_disjunction, which descends through alternatives,
 * terms, atoms, groups, escapes and character classes. Every step advances the one shared
 * position_ over pattern_. fail keeps only the first error message, and each caller checks
 * failed() after a call and returns null or nullopt, so that first message is what run returns.
 * capture_count_ numbers groups in the order of their opening parenthesis, and depth arguments cap
 * how deeply groups and classes nest.
 */
#include "regex_parser.hpp"

#include <optional>
#include <utility>

#include "corvel/ecmascript_unicode.hpp"

namespace corvel::regex_detail {
namespace {

// Returned by peek and take past the end of the pattern; it is above every Unicode code point.
constexpr char32_t end_of_input = 0xFFFFFFFF;

// The characters a backslash may escape outside the cases parse_character_escape handles by name;
// '/' is allowed there too.
bool is_syntax_character(char32_t c) {
  switch (c) {
    case '^':
    case '$':
    case '\\':
    case '.':
    case '*':
    case '+':
    case '?':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '|':
      return true;
    default:
      return false;
  }
}

// A character from this list standing alone inside a class is refused by parse_class_operand and
// must be escaped.
bool is_class_set_syntax_character(char32_t c) {
  switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '-':
    case '\\':
    case '|':
      return true;
    default:
      return false;
  }
}

// Inside a class, a backslash may also escape these.
bool is_class_set_reserved_punctuator(char32_t c) {
  switch (c) {
    case '&':
    case '-':
    case '!':
    case '#':
    case '%':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '@':
    case '`':
    case '~':
      return true;
    default:
      return false;
  }
}

// Two equal characters from this list in a row, such as "!!", are a reserved operator that
// parse_class_operand refuses.
bool is_class_set_reserved_double_punctuator_char(char32_t c) {
  switch (c) {
    case '&':
    case '!':
    case '#':
    case '$':
    case '%':
    case '*':
    case '+':
    case ',':
    case '.':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '@':
    case '^':
    case '`':
    case '~':
      return true;
    default:
      return false;
  }
}

bool is_decimal_digit(char32_t c) { return c >= '0' && c <= '9'; }

std::optional<unsigned> hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

NodePtr make_node(NodeKind kind) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  return node;
}

NodePtr make_class_node(CharSet set, bool negated) {
  auto node = make_node(NodeKind::char_class);
  node->set = std::move(set);
  node->negated = negated;
  return node;
}

class Parser {
 public:
  explicit Parser(std::u32string_view pattern) : pattern_(pattern) {}

  // parse_alternative stops at ')', so a ')' left over after the top-level disjunction had no
  // matching '('.
  std::expected<ParsedRegex, std::string> run() {
    NodePtr root = parse_disjunction(0);
    if (!error_.empty()) return std::unexpected(error_);
    if (peek() == ')') return std::unexpected(std::string("unmatched ')'"));
    if (!at_end()) return std::unexpected(std::string("unexpected character"));
    return ParsedRegex{std::move(root), capture_count_};
  }

 private:
  bool at_end() const { return position_ >= pattern_.size(); }
  char32_t peek(std::size_t ahead = 0) const {
    return position_ + ahead < pattern_.size() ? pattern_[position_ + ahead] : end_of_input;
  }
  char32_t take() { return at_end() ? end_of_input : pattern_[position_++]; }
  bool take_if(char32_t c) {
    if (peek() != c) return false;
    ++position_;
    return true;
  }
  bool failed() const { return !error_.empty(); }
  // Returns nullptr so callers can write return fail(...); later messages are dropped.
  NodePtr fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return nullptr;
  }

  NodePtr parse_disjunction(std::size_t depth) {
    if (depth > max_nesting_depth) return fail("groups are nested too deeply");
    std::vector<NodePtr> alternatives;
    alternatives.push_back(parse_alternative(depth));
    while (!failed() && take_if('|')) alternatives.push_back(parse_alternative(depth));
    if (failed()) return nullptr;
    // A lone alternative is returned unwrapped: "ab" gives a sequence, while "a|b" gives an
    // alternation of two sequences.
    if (alternatives.size() == 1) return std::move(alternatives.front());
    auto node = make_node(NodeKind::alternation);
    node->children = std::move(alternatives);
    return node;
  }

  NodePtr parse_alternative(std::size_t depth) {
    // An empty alternative, as on either side of "|" in "a|", stays an empty sequence, which emits
    // no code and matches the empty string.
    auto sequence = make_node(NodeKind::sequence);
    while (!failed() && !at_end() && peek() != '|' && peek() != ')') {
      NodePtr term = parse_term(depth);
      if (failed()) return nullptr;
      sequence->children.push_back(std::move(term));
    }
    return sequence;
  }

  NodePtr parse_term(std::size_t depth) {
    // The assertions ^, $, \b and \B are built here and never reach parse_quantifier, so
    // reject_quantifier refuses "^*".
    const char32_t c = peek();
    if (c == '^' || c == '$') {
      ++position_;
      auto node = make_node(NodeKind::assertion);
      node->assertion = c == '^' ? AssertionKind::input_start : AssertionKind::input_end;
      return reject_quantifier(std::move(node));
    }
    if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) {
      position_ += 2;
      auto node = make_node(NodeKind::assertion);
      // The letter after the backslash picks the kind: \b is a word boundary, \B its negation.
      node->assertion =
          c == '\\' && pattern_[position_ - 1] == 'b' ? AssertionKind::word_boundary : AssertionKind::not_word_boundary;
      return reject_quantifier(std::move(node));
    }
    // Taken before the atom is parsed, so the repeat knows which group numbers come from its body:
    // in "(a)(b)*" it is 1 and the atom creates group 2.
    const std::size_t captures_before = capture_count_;
    NodePtr atom = parse_atom(depth);
    if (failed()) return nullptr;
    return parse_quantifier(std::move(atom), captures_before);
  }

  NodePtr reject_quantifier(NodePtr node) {
    const char32_t c = peek();
    if (c == '*' || c == '+' || c == '?' || c == '{') return fail("nothing to repeat");
    return node;
  }

  NodePtr parse_atom(std::size_t depth) {
    // Called only when not at the end and not at '|' or ')', so every other character reaching
    // default becomes a literal.
    const char32_t c = take();
    switch (c) {
      case '.':
        return make_node(NodeKind::any);
      case '(':
        return parse_group(depth);
      case '[':
        return parse_class(depth);
      case '\\':
        return parse_atom_escape();
      case '*':
      case '+':
      case '?':
      case '{':
        return fail("nothing to repeat");
      case '}':
        return fail("lone '}'");
      case ']':
        return fail("lone ']'");
      default: {
        auto node = make_node(NodeKind::character);
        node->character = c;
        return node;
      }
    }
  }

  NodePtr parse_group(std::size_t depth) {
    bool capturing = true;
    // "(?:" makes a non-capturing group; "(?<name>" is capturing, and its name is checked but not
    // stored.
    if (take_if('?')) {
      const char32_t kind = take();
      if (kind == ':') {
        capturing = false;
      } else if (kind == '=' || kind == '!') {
        return fail("lookahead assertions are not supported");
      } else if (kind == '<') {
        if (peek() == '=' || peek() == '!') return fail("lookbehind assertions are not supported");
        if (!parse_group_name()) return fail("invalid capture group name");
      } else {
        return fail("invalid group");
      }
    }
    std::size_t index = 0;
    // The number is taken at "(" before the body is parsed, so outer groups come first: in
    // "((a)b)" the outer group is 1 and the inner one is 2.
    if (capturing) index = ++capture_count_;
    NodePtr body = parse_disjunction(depth + 1);
    if (failed()) return nullptr;
    if (!take_if(')')) return fail("unterminated group");
    // A non-capturing group adds no node of its own and returns its body.
    if (!capturing) return body;
    auto node = make_node(NodeKind::capture);
    node->capture_index = index;
    node->children.push_back(std::move(body));
    return node;
  }

  bool parse_group_name() {
    // The name must be an identifier start followed by identifier parts, closed by '>'.
    if (!ecmascript::is_identifier_start(peek())) return false;
    ++position_;
    while (ecmascript::is_identifier_part(peek())) ++position_;
    return take_if('>');
  }

  NodePtr parse_quantifier(NodePtr atom, std::size_t captures_before) {
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    // "*" gives {0, unbounded}, "+" gives {1, unbounded} and "?" gives {0, 1}; "{2,}" gives min 2
    // with no upper bound. "{,3}" fails because parse_decimal needs a leading digit, and "{3,2}"
    // fails the order check.
    switch (peek()) {
      case '*':
        ++position_;
        max = unbounded_repeat;
        break;
      case '+':
        ++position_;
        min = 1;
        max = unbounded_repeat;
        break;
      case '?':
        ++position_;
        max = 1;
        break;
      case '{': {
        ++position_;
        const auto low = parse_decimal();
        if (!low) return fail("incomplete quantifier");
        min = *low;
        max = min;
        if (take_if(',')) {
          if (peek() == '}') {
            max = unbounded_repeat;
          } else {
            const auto high = parse_decimal();
            if (!high) return fail("incomplete quantifier");
            max = *high;
          }
        }
        if (!take_if('}')) return fail("incomplete quantifier");
        if (max < min) return fail("numbers out of order in {} quantifier");
        break;
      }
      default:
        return atom;
    }
    auto node = make_node(NodeKind::repeat);
    node->min = min;
    node->max = max;
    // A trailing '?' makes the repeat lazy, as in "a*?".
    node->greedy = !take_if('?');
    // For "(a(b))+" with no earlier groups, first_inner_capture is 1 and inner_capture_count is 2.
    node->first_inner_capture = captures_before + 1;
    node->inner_capture_count = capture_count_ - captures_before;
    node->children.push_back(std::move(atom));
    const char32_t next = peek();
    if (next == '*' || next == '+' || next == '?' || next == '{') return fail("nothing to repeat");
    return node;
  }

  // Decimal digits, saturating at unbounded_repeat - 1.
  std::optional<std::uint32_t> parse_decimal() {
    // The 64-bit accumulator cannot overflow in one step, and clamping keeps a count like
    // {99999999999} at unbounded_repeat - 1 so it never reads as unbounded.
    if (!is_decimal_digit(peek())) return std::nullopt;
    std::uint64_t value = 0;
    while (is_decimal_digit(peek())) {
      value = value * 10 + (take() - '0');
      if (value >= unbounded_repeat) value = unbounded_repeat - 1;
    }
    return static_cast<std::uint32_t>(value);
  }

  NodePtr parse_atom_escape() {
    const char32_t c = peek();
    // Class escapes are tried first. A \p or \P has set an error inside parse_class_escape while
    // returning nullopt, hence the failed() check after it.
    if (c == end_of_input) return fail("\\ at end of pattern");
    if (auto set = parse_class_escape()) return make_class_node(std::move(set->first), set->second);
    if (failed()) return nullptr;
    if (c == 'k') return fail("backreferences are not supported");
    // \1 to \9 are refused; \0 not followed by a digit is the NUL character through
    // parse_character_escape.
    if (c >= '1' && c <= '9') return fail("backreferences are not supported");
    const auto character = parse_character_escape(false);
    if (!character) return nullptr;
    auto node = make_node(NodeKind::character);
    node->character = *character;
    return node;
  }

  // \d \D \s \S \w \W (the second member says whether the set is negated);
  // nullopt when the escape is not a class escape.
  std::optional<std::pair<CharSet, bool>> parse_class_escape() {
    const char32_t c = peek();
    switch (c) {
      case 'd':
      case 'D':
        ++position_;
        return std::pair{digit_set(), c == 'D'};
      case 's':
      case 'S':
        ++position_;
        return std::pair{white_space_set(), c == 'S'};
      case 'w':
      case 'W':
        ++position_;
        return std::pair{word_set(), c == 'W'};
      case 'p':
      case 'P':
        fail("Unicode property escapes are not supported");
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  // The escape after a backslash that stands for one character.
  std::optional<char32_t> parse_character_escape(bool in_class) {
    // Consumes the escape letter; on any failure an error is set and nullopt returned.
    const char32_t c = take();
    switch (c) {
      case 'f':
        return U'\f';
      case 'n':
        return U'\n';
      case 'r':
        return U'\r';
      case 't':
        return U'\t';
      case 'v':
        return U'\v';
      case 'c': {
        const char32_t letter = peek();
        if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) {
          ++position_;
          // The letter modulo 32 gives the control code: both 'J' (74) and 'j' (106) give 10.
          return letter % 32;
        }
        fail("invalid control escape");
        return std::nullopt;
      }
      case '0':
        // "\01" is refused rather than read as an octal or decimal value.
        if (is_decimal_digit(peek())) {
          fail("invalid decimal escape");
          return std::nullopt;
        }
        return U'\0';
      case 'x': {
        const auto high = hex_value(peek());
        const auto low = hex_value(peek(1));
        if (!high || !low) {
          fail("invalid hexadecimal escape");
          return std::nullopt;
        }
        position_ += 2;
        // Exactly two hex digits: "\x41" gives 0x41.
        return static_cast<char32_t>(*high * 16 + *low);
      }
      case 'u':
        return parse_unicode_escape();
      case 'b':
        // Inside a class \b is backspace; outside, parse_term has already taken \b as an
        // assertion.
        if (in_class) return U'\b';
        break;
      default:
        // Any other identity escape, such as "\a", falls through to "invalid escape".
        if (is_syntax_character(c) || c == '/') return c;
        if (in_class && is_class_set_reserved_punctuator(c)) return c;
        break;
    }
    fail("invalid escape");
    return std::nullopt;
  }

  std::optional<char32_t> parse_unicode_escape() {
    if (take_if('{')) {
      std::uint32_t value = 0;
      bool any_digit = false;
      while (const auto digit = hex_value(peek())) {
        ++position_;
        any_digit = true;
        value = value * 16 + *digit;
        if (value > max_code_point) {
          fail("Unicode escape out of range");
          return std::nullopt;
        }
      }
      if (!any_digit || !take_if('}')) {
        fail("invalid Unicode escape");
        return std::nullopt;
      }
      return static_cast<char32_t>(value);
    }
    const auto first = parse_four_hex_digits();
    if (!first) {
      fail("invalid Unicode escape");
      return std::nullopt;
    }
    // A surrogate pair written as two escapes is one code point.
    if (*first >= 0xD800 && *first <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
      const std::size_t saved = position_;
      position_ += 2;
      const auto second = parse_four_hex_digits();
      if (second && *second >= 0xDC00 && *second <= 0xDFFF) {
        return static_cast<char32_t>(0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00));
      }
      // If the second escape is not a low surrogate, the position is restored, the high surrogate
      // is returned alone, and the second escape is parsed again later as its own atom.
      position_ = saved;
    }
    return *first;
  }

  std::optional<char32_t> parse_four_hex_digits() {
    char32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      // All four digits are checked with peek before any is consumed, so on failure position_ has
      // not moved.
      const auto digit = hex_value(peek(i));
      if (!digit) return std::nullopt;
      value = value * 16 + *digit;
    }
    position_ += 4;
    return value;
  }

  // After "[": the class up to and including its "]".
  NodePtr parse_class(std::size_t depth) {
    // A top-level "[^" is kept as a negated flag for the compiler, while a nested one is
    // complemented at once in parse_class_operand.
    const bool negated = take_if('^');
    auto set = parse_class_contents(depth + 1);
    if (!set) return nullptr;
    return make_class_node(std::move(*set), negated);
  }

  bool at_double_punctuator() const {
    return is_class_set_reserved_double_punctuator_char(peek()) && peek(1) == peek();
  }

  // ClassSetExpression and the closing "]".
  std::optional<CharSet> parse_class_contents(std::size_t depth) {
    // Three forms are accepted: a subtraction chain like "[\w--\d--_]", an intersection chain like
    // "[\w&&\p...]", or a union of characters, ranges and nested classes. Mixing the two
    // operators, as in "[a--b&&c]", ends at finish_class with "invalid set operation".
    if (depth > max_nesting_depth) {
      fail("classes are nested too deeply");
      return std::nullopt;
    }
    // "[]" is the empty set, so "[^]" matches any code point.
    if (take_if(']')) return CharSet{};
    auto first = parse_class_operand(depth);
    if (!first) return std::nullopt;
    CharSet result = first->set;
    if (peek() == '-' && peek(1) == '-') {
      while (peek() == '-' && peek(1) == '-') {
        position_ += 2;
        auto operand = parse_class_operand(depth);
        if (!operand) return std::nullopt;
        result = result.difference(operand->set);
      }
      return finish_class(std::move(result));
    }
    if (peek() == '&' && peek(1) == '&') {
      while (peek() == '&' && peek(1) == '&') {
        position_ += 2;
        // "&&&" is refused.
        if (peek() == '&') {
          fail("invalid set operation in character class");
          return std::nullopt;
        }
        auto operand = parse_class_operand(depth);
        if (!operand) return std::nullopt;
        result = result.intersection(operand->set);
      }
      return finish_class(std::move(result));
    }
    // A union of characters, ranges and nested classes.
    std::optional<Operand> current = std::move(first);
    // Reset because the loop adds the first operand again through current.
    result = CharSet{};
    while (true) {
      // A range needs a single character before a '-' that is not part of "--": "[a-z]" is a
      // range, while in "[\d-z]" the '-' later reaches parse_class_operand and is refused there.
      if (current->single_character && peek() == '-' && peek(1) != '-') {
        ++position_;
        auto last = parse_class_operand(depth);
        if (!last) return std::nullopt;
        if (!last->single_character) {
          fail("invalid character class range");
          return std::nullopt;
        }
        // "[z-a]" is refused.
        if (last->character < current->character) {
          fail("range out of order in character class");
          return std::nullopt;
        }
        result.add(current->character, last->character);
      } else {
        result.add(current->set);
      }
      if (take_if(']')) return result;
      if ((peek() == '-' && peek(1) == '-') || (peek() == '&' && peek(1) == '&')) {
        fail("invalid set operation in character class");
        return std::nullopt;
      }
      current = parse_class_operand(depth);
      if (!current) return std::nullopt;
    }
  }

  std::optional<CharSet> finish_class(CharSet result) {
    // After an operator chain only ']' may follow; at the end of the pattern this reports an
    // unterminated class instead.
    if (!take_if(']')) {
      fail(at_end() ? "unterminated character class" : "invalid set operation in character class");
      return std::nullopt;
    }
    return result;
  }

  // single_character and character are set only for one literal or escaped character, the only
  // operand that can start or end a range.
  struct Operand {
    CharSet set;
    bool single_character = false;
    char32_t character = 0;
  };

  std::optional<Operand> parse_class_operand(std::size_t depth) {
    if (at_end()) {
      fail("unterminated character class");
      return std::nullopt;
    }
    // Checked before take, so a doubled reserved punctuator like "!!" in "[a!!b]" is refused as an
    // operand.
    if (at_double_punctuator()) {
      fail("invalid set operation in character class");
      return std::nullopt;
    }
    const char32_t c = take();
    if (c == '[') {
      const bool negated = take_if('^');
      auto nested = parse_class_contents(depth + 1);
      if (!nested) return std::nullopt;
      // A nested "[^...]" is complemented right away, since an Operand carries only a set and no
      // negated flag.
      return Operand{negated ? nested->complement() : std::move(*nested)};
    }
    if (c == '\\') {
      if (at_end()) {
        fail("\\ at end of pattern");
        return std::nullopt;
      }
      if (auto set = parse_class_escape()) {
        // \D, \S and \W inside a class likewise become complemented sets.
        return Operand{set->second ? set->first.complement() : std::move(set->first)};
      }
      if (failed()) return std::nullopt;
      if (peek() == 'q') {
        fail("\\q{...} string alternatives are not supported");
        return std::nullopt;
      }
      const auto character = parse_character_escape(true);
      if (!character) return std::nullopt;
      return Operand{CharSet::of(*character), true, *character};
    }
    if (is_class_set_syntax_character(c)) {
      fail("character must be escaped in a character class");
      return std::nullopt;
    }
    return Operand{CharSet::of(c), true, c};
  }

  std::u32string_view pattern_;
  std::size_t position_ = 0;
  std::size_t capture_count_ = 0;
  std::string error_;
};

}  // namespace

// Parses the whole pattern and returns either the tree with its capture count or the first error
// message.
std::expected<ParsedRegex, std::string> parse_regex(std::u32string_view pattern) { return Parser(pattern).run(); }

}  // namespace corvel::regex_detail
