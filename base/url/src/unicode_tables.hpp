#pragma once
// Unicode data the URL facility needs for UTS #46 and NFC, as compact tables.
// The definitions are generated at build time from ICU by
// tools/gen_unicode_tables.cpp, so both targets carry the same data and
// neither needs ICU at run time. The generator includes this header too, and
// checks the tables it writes through the library's own lookups
// (unicode.cpp) against ICU for every code point: the types below are the
// one description of the format.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvel::url_unicode {

// Runs of code points. A run is stored as the low 16 bits of its first code
// point, and every plane above the first begins a run of its own. first_run
// says where to look: entry k < 256 is the index of the first run that starts
// at or after code point k << 8 (blocks of 256 in plane 0), entry 255 + p
// that of plane p's first run, and the last entry the number of runs. A
// lookup then searches a handful of 16-bit starts.
inline constexpr std::size_t kRunIndexEntries = 256 + 16 + 1;

struct RunIndex {
  std::span<const std::uint16_t> starts;
  std::span<const std::uint16_t, kRunIndexEntries> first_run;

  static std::size_t key_of(char32_t c) { return c < 0x10000 ? c >> 8 : 255 + (c >> 16); }

  // The run that holds `c` (at most U+10FFFF).
  std::size_t run_of(char32_t c) const {
    const std::size_t key = key_of(c);
    const auto begin = starts.begin() + first_run[key];
    const auto end = starts.begin() + first_run[key + 1];
    const auto after = std::upper_bound(begin, end, static_cast<std::uint16_t>(c & 0xFFFF));
    return static_cast<std::size_t>(after - starts.begin()) - 1;
  }
};

// A property with one small value per run (0 where the property is absent).
struct PropertyTable {
  RunIndex runs;
  std::span<const std::uint8_t> values;

  std::uint8_t value_of(char32_t c) const { return values[runs.run_of(c)]; }
};

// Bidi_Class values used by the RFC 5893 rules.
enum class BidiClass : std::uint8_t { L, R, AL, EN, ES, ET, AN, CS, NSM, BN, ON, B, S, WS, other };

// Joining_Type values used by the RFC 5892 ContextJ rules.
enum class JoiningType : std::uint8_t { U, C, D, L, R, T };

// UTS #46 status of one code point, with the URL Standard's options folded
// in: deviation characters count as valid (non-transitional processing) and
// the STD3 statuses are resolved as UseSTD3ASCIIRules=false.
enum class IdnaKind : std::uint8_t {
  valid,
  ignored,
  disallowed,
  mapped_delta,   // maps to one code point
  mapped_string,  // maps to a string of the mapping pool
};

// How a run of the UTS #46 table maps its code points.
enum class IdnaRunKind : std::uint8_t {
  valid,
  ignored,
  disallowed,
  mapped,            // the run's n-th code point maps to value + n
  mapped_string,     // each maps to the pool's UTF-16 text at value >> 5, value & 31 units long
  mapped_alternate,  // the n-th maps to its successor for even n and is valid for odd n
};

// A run of the UTS #46 table: kind << 21 | value, little-endian.
struct IdnaRun {
  std::uint8_t bytes[3];

  IdnaRunKind kind() const { return static_cast<IdnaRunKind>(bytes[2] >> 5); }
  std::uint32_t value() const {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2] & 0x1F) << 16;
  }
};

struct IdnaTable {
  RunIndex runs;
  std::span<const IdnaRun> values;
  std::span<const char16_t> pool;  // UTF-16
};

// One canonical decomposition mapping, applied once (the full decomposition
// applies it again to its parts): code_point << 43 | first << 22 | second << 1
// | composes. second is 0 for a singleton; composes is set when <first,
// second> is a primary composite's pair (composition exclusions left out).
// Sorted by code point; Hangul syllables are computed, not listed.
struct CanonicalMapping {
  std::uint64_t bits;

  char32_t code_point() const { return static_cast<char32_t>(bits >> 43); }
  char32_t first() const { return static_cast<char32_t>((bits >> 22) & 0x1FFFFF); }
  char32_t second() const { return static_cast<char32_t>((bits >> 1) & 0x1FFFFF); }
  bool composes() const { return (bits & 1) != 0; }
  // first << 21 | second: orders mappings by (first, second).
  std::uint64_t pair_key() const { return (bits >> 1) & 0x3FFFFFFFFFF; }
};

const IdnaTable& idna_table();
const PropertyTable& bidi_classes();       // BidiClass
const PropertyTable& joining_types();      // JoiningType
const PropertyTable& combining_marks();    // 1 for General_Category Mn, Mc, Me, else 0
const PropertyTable& combining_classes();  // canonical combining class
std::span<const CanonicalMapping> canonical_mappings();
// Indices into canonical_mappings() of the mappings that compose, sorted by
// (first, second).
std::span<const std::uint16_t> compositions();

}  // namespace corvel::url_unicode
