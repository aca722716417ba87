/*
 * Matches a part list without a regular expression. build turns each part into a Piece, numbers
 * the wildcard pieces' groups in order and picks a shape: exact fixed text, a lone "*", or
 * general. match handles the first two shapes directly; otherwise it wraps the input in a Text,
 * which knows the code point boundaries, and starts a Run. The Run's match_from walks the pieces
 * recursively from a position, trying the candidate ends that Ends yields for each wildcard and
 * backtracking on failure. Each wildcard piece writes its group before moving on, so after a match
 * the groups hold the spans of the path that succeeded. All work is charged to one budget, and
 * running out yields gave_up.
 */
#include "part_matcher.hpp"

#include <algorithm>

#include "corvel/code_points.hpp"

namespace corvel::url_pattern_detail {
namespace {

using Piece = PartMatcher::Piece;
using Kind = PartMatcher::Kind;
using Outcome = PartMatcher::Outcome;

// Lowers ASCII letters only; bytes of multi-byte UTF-8 sequences are 0x80 or above and pass
// unchanged.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// With ignore_case, only ASCII letters fold, so "É" and "é" still differ.
bool equal_text(std::string_view a, std::string_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  if (!ignore_case) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Line terminators stop ".": LF, CR, U+2028 and U+2029.
bool line_terminator_at(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == '\n' || c == '\r') return true;
  // U+2028 and U+2029 are the UTF-8 bytes E2 80 A8 and E2 80 A9; the `at + 2 < size` test keeps
  // the reads in range.
  return c == '\xE2' && at + 2 < text.size() && text[at + 1] == '\x80' &&
         (text[at + 2] == '\xA8' || text[at + 2] == '\xA9');
}

bool has_line_terminator(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (line_terminator_at(text, i)) return true;
  }
  return false;
}

// The input with its code point boundaries, as the regular expression engine
// decodes them.
class Text {
 public:
  // For ASCII input every byte is a boundary, so no table is built. Otherwise the table marks each
  // code point start and the end position, which lets previous step back over multi-byte
  // sequences.
  explicit Text(std::string_view text) : text_(text), ascii_(is_ascii(text)) {
    if (ascii_) return;
    boundaries_.assign(text.size() + 1, false);
    for (std::size_t at = 0; at < text.size(); at += code_points::decode_utf8(text, at).length) boundaries_[at] = true;
    boundaries_[text.size()] = true;
  }

  std::size_t size() const { return text_.size(); }
  bool ascii() const { return ascii_; }
  std::string_view view() const { return text_; }

  std::size_t next(std::size_t at) const { return ascii_ ? at + 1 : at + code_points::decode_utf8(text_, at).length; }
  // Requires `at` > 0 and on a boundary. It walks back to the nearest marked start: in "aé" (bytes
  // a, C3, A9), previous(3) is 1.
  std::size_t previous(std::size_t at) const {
    if (ascii_) return at - 1;
    do {
      --at;
    } while (!boundaries_[at]);
    return at;
  }

  bool starts_with(std::size_t at, std::string_view prefix, bool ignore_case) const {
    // The `at <= size` test comes first so that substr is never called past the end.
    return at <= text_.size() && text_.size() - at >= prefix.size() &&
           equal_text(text_.substr(at, prefix.size()), prefix, ignore_case);
  }

  // Where a wildcard starting at `from` must stop: the end of the longest
  // text it may match.
  std::size_t reach(Kind kind, std::size_t from, char delimiter) const {
    // A segment wildcard stops at the delimiter (a zero delimiter means none); a full wildcard
    // stops at a line terminator. For "ab/c" with '/', reach from 0 is 2.
    std::size_t at = from;
    if (kind == Kind::segment) {
      while (at < text_.size() && (delimiter == 0 || text_[at] != delimiter)) at = next(at);
    } else {
      while (at < text_.size() && !line_terminator_at(text_, at)) at = next(at);
    }
    return at;
  }

 private:
  std::string_view text_;
  bool ascii_;
  std::vector<bool> boundaries_;
};

// The ends a wildcard starting at `from` may take, in the order the
// regular expression tries them: a segment wildcard is lazy (shortest
// first, at least one code point), a full wildcard greedy (longest first).
class Ends {
 public:
  Ends() = default;
  // `limit` is text.reach(kind, from, delimiter).
  Ends(const Text& text, Kind kind, std::size_t from, std::size_t limit) : text_(&text), kind_(kind) {
    // Segment ends run upward from one code point past `from` to `limit`, so with `limit == from`
    // none exist and live_ stays false. Full ends run downward from `limit` to `from` itself,
    // which allows an empty match.
    if (kind == Kind::segment) {
      if (limit == from) return;
      next_ = text.next(from);
      last_ = limit;
    } else {
      next_ = limit;
      last_ = from;
    }
    live_ = true;
  }

  // Returns the current end and advances; after returning the last end it marks itself spent.
  std::optional<std::size_t> take() {
    if (!live_) return std::nullopt;
    const std::size_t current = next_;
    if (current == last_) {
      live_ = false;
    } else {
      next_ = kind_ == Kind::segment ? text_->next(current) : text_->previous(current);
    }
    return current;
  }

 private:
  const Text* text_ = nullptr;
  Kind kind_ = Kind::segment;
  std::size_t next_ = 0;
  std::size_t last_ = 0;
  bool live_ = false;
};

class Run {
 public:
  // The budget grows with input and pieces: a 10-byte input with 3 pieces allows 1024 + 4*11*4 =
  // 1200 steps.
  Run(const std::vector<Piece>& pieces, const Text& text, std::span<std::optional<RegexCapture>> groups, char delimiter,
      bool ignore_case)
      : pieces_(pieces),
        text_(text),
        groups_(groups),
        delimiter_(delimiter),
        ignore_case_(ignore_case),
        budget_(1024 + 4 * (text.size() + 1) * (pieces.size() + 1)) {}

  bool gave_up() const { return gave_up_; }

  bool match_from(std::size_t index, std::size_t at) {
    if (!charge(1)) return false;
    // After the last piece, a match needs the whole input consumed, like the regular expression's
    // closing "$".
    if (index == pieces_.size()) return at == text_.size();
    const Piece& piece = pieces_[index];
    if (piece.kind == Kind::fixed) return match_fixed(piece, index, at);
    // The remaining cases are repetitions, split by whether a prefix or suffix surrounds each
    // value.
    if (piece.modifier == PartModifier::none || piece.modifier == PartModifier::optional) {
      return match_group(piece, index, at);
    }
    if (piece.prefix.empty() && piece.suffix.empty()) return match_bare_repetition(piece, index, at);
    return match_repetition(piece, index, at);
  }

 private:
  bool starts_with(std::size_t at, std::string_view text) const { return text_.starts_with(at, text, ignore_case_); }

  // Counts `cost` steps of work (a call, an end tried, a character scanned)
  // against the budget, so that the whole search stays within it; false once
  // it is spent.
  bool charge(std::size_t cost) {
    steps_ += cost;
    // gave_up_ never resets, so every later charge fails as well and the search unwinds.
    if (steps_ > budget_) gave_up_ = true;
    return !gave_up_;
  }

  // The ends of a wildcard starting at `from`, its scan charged.
  std::optional<Ends> ends_from(Kind kind, std::size_t from) {
    const std::size_t limit = text_.reach(kind, from, delimiter_);
    // Charging the scan length makes long wildcard scans count against the budget, not just the
    // calls.
    if (!charge(limit - from)) return std::nullopt;
    return Ends(text_, kind, from, limit);
  }

  void set_group(const Piece& piece, std::optional<RegexCapture> value) {
    // An empty span means the caller wants no captures, so groups are not recorded.
    if (!groups_.empty()) groups_[piece.group] = value;
  }

  // "(?:text)", "(?:text)?", "(?:text)*" or "(?:text)+".
  bool match_fixed(const Piece& piece, std::size_t index, std::size_t at) {
    const std::size_t length = piece.text.size();
    switch (piece.modifier) {
      case PartModifier::none:
        return starts_with(at, piece.text) && match_from(index + 1, at + length);
      case PartModifier::optional:
        if (starts_with(at, piece.text) && match_from(index + 1, at + length)) return true;
        return match_from(index + 1, at);
      case PartModifier::zero_or_more:
      case PartModifier::one_or_more: {
        // Repetitions of nothing match nothing, however many there are.
        if (length == 0) return match_from(index + 1, at);
        // Counts the longest run of repetitions, then tries the counts from most to fewest, like a
        // greedy "*". For text "ab" at "ababx", count is 2 and n tries 2, 1, 0.
        std::size_t count = 0;
        while (starts_with(at + count * length, piece.text)) ++count;
        if (!charge(count)) return false;
        const std::size_t minimum = piece.modifier == PartModifier::one_or_more ? 1 : 0;
        // Counts n down from `count` to `minimum` inclusive; the post-decrement in the test avoids
        // unsigned wrap-around.
        for (std::size_t n = count + 1; n-- > minimum;) {
          if (match_from(index + 1, at + n * length)) return true;
          if (gave_up_) return false;
        }
        return false;
      }
    }
    return false;
  }

  // "(?:prefix(value)suffix)" with no modifier or "?".
  bool match_group(const Piece& piece, std::size_t index, std::size_t at) {
    const bool optional = piece.modifier == PartModifier::optional;
    // When the prefix is absent, only an optional group can go on, via the skip branch below.
    if (starts_with(at, piece.prefix)) {
      const std::size_t start = at + piece.prefix.size();
      const bool bare = piece.prefix.empty() && piece.suffix.empty();
      auto ends = ends_from(piece.kind, start);
      if (!ends) return false;
      while (const auto end = ends->take()) {
        if (!charge(1)) return false;
        // An optional group may not match the empty string.
        if (optional && bare && *end == start) continue;
        // The suffix must follow the value's end, or this end is rejected.
        if (!starts_with(*end, piece.suffix)) continue;
        set_group(piece, RegexCapture{start, *end});
        if (match_from(index + 1, *end + piece.suffix.size())) return true;
        if (gave_up_) return false;
      }
    }
    // Skip branch for "?": the group is cleared and the next piece starts where this one would
    // have.
    if (!optional) return false;
    set_group(piece, std::nullopt);
    return match_from(index + 1, at);
  }

  // "((?:value)*)" or "((?:value)+)": repetitions of a wildcard can end
  // anywhere the wildcard itself could, tried longest first.
  bool match_bare_repetition(const Piece& piece, std::size_t index, std::size_t at) {
    // The value may end anywhere the wildcard could reach, tried from the farthest end. A segment
    // "+" needs at least one code point; other cases allow an empty span, which is still recorded
    // as a group.
    const std::size_t limit = text_.reach(piece.kind, at, delimiter_);
    if (!charge(limit - at)) return false;
    const bool needs_one = piece.kind == Kind::segment && piece.modifier == PartModifier::one_or_more;
    if (needs_one && limit == at) return false;
    const std::size_t lowest = needs_one ? text_.next(at) : at;
    // Ends at `lowest` because previous always lands on the boundary just below `end`.
    for (std::size_t end = limit;; end = text_.previous(end)) {
      set_group(piece, RegexCapture{at, end});
      if (match_from(index + 1, end)) return true;
      if (gave_up_ || end == lowest) return false;
    }
  }

  // "(?:prefix((?:value)(?:suffix prefix(?:value))*)suffix)" with "?" for
  // zero or more: a depth-first search over the positions after each value,
  // trying further repetitions before leaving the loop, as the greedy "*"
  // does. An explicit stack keeps the depth off the call stack.
  bool match_repetition(const Piece& piece, std::size_t index, std::size_t at) {
    if (starts_with(at, piece.prefix)) {
      const std::size_t start = at + piece.prefix.size();
      // Each frame holds the end of one value (the root holds the start instead) and the ends
      // still untried for the next value. The next value exists only if suffix then prefix follow
      // this one.
      struct Frame {
        std::size_t position;
        bool root;
        Ends children;
      };
      std::vector<Frame> stack;
      auto root = ends_from(piece.kind, start);
      if (!root) return false;
      stack.push_back({start, true, *root});
      while (!stack.empty()) {
        if (auto child = stack.back().children.take()) {
          if (!charge(1)) return false;
          Ends grandchildren;
          // When suffix and prefix do not follow this end, grandchildren stays default-constructed
          // and not live, so the frame at once tries leaving the loop.
          if (starts_with(*child, piece.suffix) && starts_with(*child + piece.suffix.size(), piece.prefix)) {
            auto found = ends_from(piece.kind, *child + piece.suffix.size() + piece.prefix.size());
            if (!found) return false;
            grandchildren = *found;
          }
          stack.push_back({*child, false, grandchildren});
          continue;
        }
        // A frame is popped once all deeper repetitions have failed; the loop then ends here if
        // the suffix follows. The root has no value yet, so it is skipped.
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.root || !starts_with(frame.position, piece.suffix)) continue;
        set_group(piece, RegexCapture{start, frame.position});
        if (match_from(index + 1, frame.position + piece.suffix.size())) return true;
        if (gave_up_) return false;
      }
    }
    // A "+" whose prefix fails, or whose every path fails, does not match; a "*" may still match
    // zero repetitions.
    if (piece.modifier != PartModifier::zero_or_more) return false;
    set_group(piece, std::nullopt);
    return match_from(index + 1, at);
  }

  const std::vector<Piece>& pieces_;
  const Text& text_;
  std::span<std::optional<RegexCapture>> groups_;
  char delimiter_;
  bool ignore_case_;
  std::size_t steps_ = 0;
  std::size_t budget_;
  bool gave_up_ = false;
};

}  // namespace

// A regexp part or more than max_parts parts yields nullopt, so the caller uses the regular
// expression engine. Groups are numbered by wildcard order, which is the regular expression's
// capture order.
std::optional<PartMatcher> PartMatcher::build(const std::vector<Part>& parts, const PatternOptions& options) {
  if (parts.size() > max_parts) return std::nullopt;
  PartMatcher matcher;
  matcher.delimiter_ = options.delimiter;
  matcher.ignore_case_ = options.ignore_case;
  for (const Part& part : parts) {
    Piece piece;
    piece.modifier = part.modifier;
    switch (part.type) {
      case PartType::regexp:
        return std::nullopt;
      case PartType::fixed_text:
        piece.kind = Kind::fixed;
        piece.text = part.value;
        break;
      case PartType::segment_wildcard:
      case PartType::full_wildcard:
        piece.kind = part.type == PartType::segment_wildcard ? Kind::segment : Kind::full;
        piece.prefix = part.prefix;
        piece.suffix = part.suffix;
        piece.group = matcher.group_count_++;
        break;
    }
    matcher.pieces_.push_back(std::move(piece));
  }
  // Exact shape: all pieces are unmodified fixed text, so their concatenation ("/a" and "/b" give
  // "/a/b") is compared once.
  const bool all_fixed = std::all_of(matcher.pieces_.begin(), matcher.pieces_.end(), [](const Piece& p) {
    return p.kind == Kind::fixed && p.modifier == PartModifier::none;
  });
  if (all_fixed) {
    matcher.shape_ = Shape::exact;
    for (const Piece& p : matcher.pieces_) matcher.exact_text_ += p.text;
  } else if (matcher.pieces_.size() == 1 && matcher.pieces_[0].kind == Kind::full &&
             matcher.pieces_[0].modifier == PartModifier::none && matcher.pieces_[0].prefix.empty() &&
             matcher.pieces_[0].suffix.empty()) {
    matcher.shape_ = Shape::anything;
  }
  return matcher;
}

PartMatcher::Outcome PartMatcher::match(std::string_view input, std::span<std::optional<RegexCapture>> groups) const {
  switch (shape_) {
    case Shape::exact:
      // A case-insensitive exact match on non-ASCII input falls through to the general path, which
      // then reports gave_up.
      if (ignore_case_ && !is_ascii(input)) break;
      return equal_text(input, exact_text_, ignore_case_) ? Outcome::match : Outcome::no_match;
    case Shape::anything:
      if (has_line_terminator(input)) return Outcome::no_match;
      // Group 0 is the lone wildcard's group, covering the whole input.
      if (!groups.empty()) groups[0] = RegexCapture{0, input.size()};
      return Outcome::match;
    case Shape::general:
      break;
  }
  const Text text(input);
  // Case-insensitive comparison here is ASCII only; other text (which
  // canonical URL components never contain) goes to the full engine.
  if (ignore_case_ && !text.ascii()) return Outcome::gave_up;
  Run run(pieces_, text, groups, delimiter_, ignore_case_);
  if (run.match_from(0, 0)) return Outcome::match;
  return run.gave_up() ? Outcome::gave_up : Outcome::no_match;
}

}  // namespace corvel::url_pattern_detail
