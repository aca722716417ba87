#pragma once
// Unicode data generated from ICU by tools/gen_unicode_tables.cpp.

#include <span>

namespace corvel::ecmascript::tables {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// A code point and its simple case folding (CaseFolding.txt statuses C and
// S), sorted by code point; only code points that fold to another.
struct CaseFolding {
  char32_t code_point;
  char32_t folded;
};

extern const std::span<const CodePointRange> id_start_ranges;
extern const std::span<const CodePointRange> id_continue_ranges;
extern const std::span<const CaseFolding> case_foldings;

}  // namespace corvel::ecmascript::tables
