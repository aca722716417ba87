#pragma once
// Unicode data the URL facility needs for UTS #46 and NFC, as compact tables.
// The definitions are generated at build time from ICU by
// tools/gen_unicode_tables.cpp, so both targets carry the same data and
// neither needs ICU at run time. The generator includes this header too: the
// enums and layouts below are the one description of the format.

#include <cstdint>
#include <span>

namespace corvel::url_unicode {

// UTS #46 status with the URL Standard's options folded in: deviation
// characters count as valid (non-transitional processing) and the STD3
// statuses are resolved as UseSTD3ASCIIRules=false.
enum class IdnaKind : std::uint8_t {
  valid = 0,
  ignored = 1,
  disallowed = 2,
  mapped_delta = 3,   // maps to one code point: itself plus a signed offset
  mapped_string = 4,  // maps to a string of the mapping pool
};

// One run of code points from `start` up to the next entry's start.
// start_kind = start << 3 | kind. value = offset (mapped_delta, two's
// complement) or pool_offset << 8 | length (mapped_string).
struct IdnaRange {
  std::uint32_t start_kind;
  std::uint32_t value;
};

// Bidi_Class values used by the RFC 5893 rules.
enum class BidiClass : std::uint8_t { L, R, AL, EN, ES, ET, AN, CS, NSM, BN, ON, B, S, WS, other };

// Joining_Type values used by the RFC 5892 ContextJ rules.
enum class JoiningType : std::uint8_t { U, C, D, L, R, T };

// A run first..last of code points sharing one property value; runs are
// sorted and disjoint. last_value = last << 8 | value.
struct PropertyRange {
  std::uint32_t first;
  std::uint32_t last_value;
};

// Full canonical decomposition of `code_point`: pool_offset << 8 | length
// in the decomposition pool. Hangul syllables are computed, not listed.
struct Decomposition {
  std::uint32_t code_point;
  std::uint32_t offset_length;
};

// A canonical composition pair (composition exclusions already removed),
// sorted by (first, second).
struct Composition {
  std::uint32_t first;
  std::uint32_t second;
  std::uint32_t composite;
};

std::span<const IdnaRange> idna_ranges();
std::span<const char32_t> idna_mapping_pool();
std::span<const PropertyRange> bidi_classes();     // runs whose class is not L
std::span<const PropertyRange> joining_types();    // runs whose type is not U
std::span<const PropertyRange> combining_marks();  // General_Category Mn, Mc, Me (value 1)
std::span<const PropertyRange> combining_classes();  // non-zero canonical combining classes
std::span<const Decomposition> decompositions();
std::span<const char32_t> decomposition_pool();
std::span<const Composition> compositions();

}  // namespace corvel::url_unicode
