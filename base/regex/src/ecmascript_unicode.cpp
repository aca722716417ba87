#include "corvel/ecmascript_unicode.hpp"

#include <algorithm>
#include <span>

#include "unicode_tables.hpp"

namespace corvel::ecmascript {
namespace {

bool in_ranges(std::span<const tables::CodePointRange> ranges, char32_t c) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char32_t value, const tables::CodePointRange& r) { return value < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool is_identifier_start(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || c == '$' || c == '_';
  return in_ranges(tables::id_start_ranges, c);
}

bool is_identifier_part(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '$' || c == '_';
  return c == 0x200C || c == 0x200D || in_ranges(tables::id_continue_ranges, c);
}

char32_t simple_case_fold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  const auto folds = tables::case_foldings;
  const auto it = std::lower_bound(folds.begin(), folds.end(), c,
                                   [](const tables::CaseFolding& f, char32_t value) { return f.code_point < value; });
  return (it != folds.end() && it->code_point == c) ? it->folded : c;
}

}  // namespace corvel::ecmascript
