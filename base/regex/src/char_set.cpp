#include "char_set.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "corvel/ecmascript_unicode.hpp"
#include "unicode_tables.hpp"

namespace corvel::regex_detail {

CharSet CharSet::range(char32_t first, char32_t last) {
  CharSet set;
  set.add(first, last);
  return set;
}

void CharSet::add(char32_t first, char32_t last) {
  if (first > last) return;
  ranges_.push_back({first, last});
  normalize();
}

void CharSet::add(const CharSet& other) {
  ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
  normalize();
}

void CharSet::normalize() {
  std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  std::vector<Range> merged;
  merged.reserve(ranges_.size());
  for (const Range& r : ranges_) {
    if (!merged.empty() && r.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.push_back(r);
    }
  }
  ranges_ = std::move(merged);
}

CharSet CharSet::complement() const {
  CharSet out;
  char32_t next = 0;
  for (const Range& r : ranges_) {
    if (r.first > next) out.ranges_.push_back({next, r.first - 1});
    next = r.last + 1;
  }
  if (next <= max_code_point) out.ranges_.push_back({next, max_code_point});
  return out;
}

CharSet CharSet::intersection(const CharSet& other) const {
  CharSet out;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < ranges_.size() && j < other.ranges_.size()) {
    const Range& a = ranges_[i];
    const Range& b = other.ranges_[j];
    const char32_t first = std::max(a.first, b.first);
    const char32_t last = std::min(a.last, b.last);
    if (first <= last) out.ranges_.push_back({first, last});
    if (a.last < b.last) {
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

namespace {

using ecmascript::tables::CaseFolding;

// The foldings again, ordered by the value folded to: each fold group's
// members side by side, and a lookup from a set's ranges to the code points
// that fold into them.
std::span<const CaseFolding> foldings_by_folded() {
  static const std::vector<CaseFolding> sorted = [] {
    std::vector<CaseFolding> out(ecmascript::tables::case_foldings.begin(), ecmascript::tables::case_foldings.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const CaseFolding& a, const CaseFolding& b) { return a.folded < b.folded; });
    return out;
  }();
  return sorted;
}

}  // namespace

CharSet CharSet::case_closure() const {
  // Code points fold in small groups; a group joins the set as soon as one
  // of its members (or the folded value itself) is in it. Only the foldings
  // inside the set's ranges are visited, so a small class costs a few
  // lookups, not a pass over the whole table.
  const auto by_code_point = ecmascript::tables::case_foldings;
  const auto by_folded = foldings_by_folded();
  std::vector<char32_t> joined_folds;
  for (const Range& r : ranges_) {
    auto member = std::lower_bound(by_code_point.begin(), by_code_point.end(), r.first,
                                   [](const CaseFolding& f, char32_t value) { return f.code_point < value; });
    for (; member != by_code_point.end() && member->code_point <= r.last; ++member) {
      joined_folds.push_back(member->folded);
    }
    auto target = std::lower_bound(by_folded.begin(), by_folded.end(), r.first,
                                   [](const CaseFolding& f, char32_t value) { return f.folded < value; });
    for (; target != by_folded.end() && target->folded <= r.last; ++target) joined_folds.push_back(target->folded);
  }
  if (joined_folds.empty()) return *this;
  std::sort(joined_folds.begin(), joined_folds.end());
  joined_folds.erase(std::unique(joined_folds.begin(), joined_folds.end()), joined_folds.end());
  CharSet out = *this;
  for (char32_t folded : joined_folds) {
    out.ranges_.push_back({folded, folded});
    const auto group = std::equal_range(by_folded.begin(), by_folded.end(), CaseFolding{0, folded},
                                        [](const CaseFolding& a, const CaseFolding& b) { return a.folded < b.folded; });
    for (auto it = group.first; it != group.second; ++it) out.ranges_.push_back({it->code_point, it->code_point});
  }
  out.normalize();
  return out;
}

bool CharSet::contains(char32_t c) const {
  const auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c,
                                   [](char32_t value, const Range& r) { return value < r.first; });
  return it != ranges_.begin() && c <= std::prev(it)->last;
}

CharSet digit_set() { return CharSet::range('0', '9'); }

CharSet white_space_set() {
  CharSet set;
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u00A0', U'\u1680', U'\u2028', U'\u2029', U'\u202F',
                     U'\u205F', U'\u3000', U'\uFEFF'}) {
    set.add(c, c);
  }
  set.add(0x2000, 0x200A);
  return set;
}

CharSet word_set() {
  CharSet set;
  set.add('a', 'z');
  set.add('A', 'Z');
  set.add('0', '9');
  set.add('_', '_');
  return set;
}

bool is_line_terminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

}  // namespace corvel::regex_detail
