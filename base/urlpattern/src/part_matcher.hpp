#pragma once
// Matches a component's part list directly, without a regular expression
// engine, for components that have no custom regexp groups. It reproduces the
// regular expression the standard generates for the part list: segment
// wildcards are lazy ("[^/]+?"), full wildcards greedy (".*", which stops at
// line terminators), and alternatives are tried in the same order, so the
// groups are exactly the ones the regular expression would capture.
//
// The search is plain backtracking within a step budget proportional to the
// input, against which every call, every end tried and every character a
// wildcard's scan passes counts; a part list and input that exhaust it
// (possible only with several wildcards in a row) report gave_up and the
// caller falls back to the linear-time regular expression engine.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/regex.hpp"
#include "pattern_parser.hpp"

namespace corvel::url_pattern_detail {

class PartMatcher {
 public:
  enum class Outcome { match, no_match, gave_up };

  // nullopt when the part list has a regexp part or too many parts.
  static std::optional<PartMatcher> build(const std::vector<Part>& parts, const PatternOptions& options);

  // On a match, `groups` (one element per wildcard part, or empty when the
  // caller needs no groups) receives each group's span.
  Outcome match(std::string_view input, std::span<std::optional<RegexCapture>> groups) const;

  // Parts beyond this count always go to the regular expression engine, which
  // bounds the matcher's recursion.
  static constexpr std::size_t max_parts = 32;

  enum class Kind { fixed, segment, full };
  struct Piece {
    Kind kind = Kind::fixed;
    PartModifier modifier = PartModifier::none;
    std::string text;  // fixed text
    std::string prefix;
    std::string suffix;
    std::size_t group = 0;
  };

 private:
  enum class Shape {
    exact,     // fixed text only: one comparison
    anything,  // a lone "*": any text without a line terminator
    general,
  };

  Shape shape_ = Shape::general;
  std::string exact_text_;
  std::vector<Piece> pieces_;
  std::size_t group_count_ = 0;
  char delimiter_ = 0;
  bool ignore_case_ = false;
};

}  // namespace corvel::url_pattern_detail
