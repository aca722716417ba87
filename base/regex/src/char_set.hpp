#pragma once
// Sets of code points as sorted, disjoint ranges: the value a character class
// compiles to.

#include <cstddef>
#include <vector>

namespace corvel::regex_detail {

inline constexpr char32_t max_code_point = 0x10FFFF;

class CharSet {
 public:
  struct Range {
    char32_t first;
    char32_t last;
  };

  CharSet() = default;
  static CharSet of(char32_t c) { return range(c, c); }
  static CharSet range(char32_t first, char32_t last);
  static CharSet everything() { return range(0, max_code_point); }

  void add(char32_t first, char32_t last);
  void add(const CharSet& other);

  CharSet complement() const;
  CharSet intersection(const CharSet& other) const;
  CharSet difference(const CharSet& other) const { return intersection(other.complement()); }
  // Every code point whose simple case folding equals the folding of a
  // member: the set as a case-insensitive match sees it.
  CharSet case_closure() const;

  bool contains(char32_t c) const;
  bool empty() const { return ranges_.empty(); }
  const std::vector<Range>& ranges() const { return ranges_; }

 private:
  void normalize();
  std::vector<Range> ranges_;
};

// The sets behind \d, \s and \w.
CharSet digit_set();
CharSet white_space_set();
CharSet word_set();
// Line terminators, which "." does not match.
bool is_line_terminator(char32_t c);

}  // namespace corvel::regex_detail
