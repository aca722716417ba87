// Table lookups and NFC over the generated Unicode tables.
#include "unicode.hpp"

#include <algorithm>

namespace corvel::url_unicode {
namespace {

// Hangul syllable arithmetic (Unicode chapter 3.12).
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
// kNCount is 21 * 28 = 588 syllables per leading consonant, and kSCount is 19 * 588 = 11172
// precomposed syllables starting at U+AC00.
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

}  // namespace

// Values above U+10FFFF are disallowed before any lookup, because run_of only handles code points
// up to U+10FFFF.
IdnaStatus idna_status(char32_t c) {
  if (c > 0x10FFFF) {
    return {IdnaKind::disallowed, {}, 0};
  }
  const IdnaTable& table = idna_table();
  const std::size_t run = table.runs.run_of(c);
  const IdnaRun& entry = table.values[run];
  const std::uint32_t value = entry.value();
  // Run starts keep only their low 16 bits, and each plane begins a run of its own, so the low 16
  // bits of c minus the start give c's position in its run. For example, a run starting at U+1D400
  // and c = U+1D405 give 0xD405 - 0xD400 = 5.
  const char32_t offset = (c & 0xFFFF) - table.runs.starts[run];  // runs stay inside a plane
  switch (entry.kind()) {
    case IdnaRunKind::valid:
      return {IdnaKind::valid, {}, 0};
    case IdnaRunKind::ignored:
      return {IdnaKind::ignored, {}, 0};
    case IdnaRunKind::mapped:
      // The n-th code point of a mapped run maps to value + n, so one entry covers a whole block
      // of parallel mappings.
      return {IdnaKind::mapped_delta, {}, static_cast<char32_t>(value + offset)};
    case IdnaRunKind::mapped_string:
      // value packs a pool index (value >> 5) and a length of up to 31 UTF-16 units (value &
      // 0x1F). The view points into the table's storage.
      return {IdnaKind::mapped_string, std::u16string_view(table.pool.data() + (value >> 5), value & 0x1F), 0};
    case IdnaRunKind::mapped_alternate:
      // Positions 0, 2, 4 and so on map to the next code point, and positions 1, 3, 5 and so on
      // are valid.
      return offset % 2 == 0 ? IdnaStatus{IdnaKind::mapped_delta, {}, static_cast<char32_t>(c + 1)}
                             : IdnaStatus{IdnaKind::valid, {}, 0};
    case IdnaRunKind::disallowed:
      break;
  }
  return {IdnaKind::disallowed, {}, 0};
}

// A high surrogate is joined with the unit after it, which the well-formed precondition makes a
// low surrogate. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high
// surrogate that is the last unit is appended on its own.
void append_utf16(std::u32string& out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size()) {
      const char32_t low = text[++i];
      out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else {
      out.push_back(unit);
    }
  }
}

// Out-of-range values read as 0, the first enumerator (L for BidiClass, U for JoiningType), with
// no table lookup.
BidiClass bidi_class(char32_t c) { return static_cast<BidiClass>(c > 0x10FFFF ? 0 : bidi_classes().value_of(c)); }
JoiningType joining_type(char32_t c) {
  return static_cast<JoiningType>(c > 0x10FFFF ? 0 : joining_types().value_of(c));
}
bool is_combining_mark(char32_t c) { return c <= 0x10FFFF && combining_marks().value_of(c) != 0; }
// Anything below U+0300 returns 0 without a table lookup, which skips the search for ASCII and
// Latin-1 text.
std::uint8_t combining_class(char32_t c) { return c < 0x300 || c > 0x10FFFF ? 0 : combining_classes().value_of(c); }

namespace {

// The canonical mapping of `c`, or null.
const CanonicalMapping* canonical_mapping(char32_t c) {
  // The table is sorted by code point, so lower_bound finds the only candidate.
  const std::span<const CanonicalMapping> table = canonical_mappings();
  const auto it = std::lower_bound(table.begin(), table.end(), c,
                                   [](const CanonicalMapping& m, char32_t value) { return m.code_point() < value; });
  return it != table.end() && it->code_point() == c ? &*it : nullptr;
}

// Appends the full canonical decomposition of `c`: its mapping applied
// again to each part (canonical mappings nest a few levels at most).
void append_decomposition(std::u32string& out, char32_t c) {
  // Code points below U+00C0 are appended unchanged without a search.
  if (c < 0xC0) {
    out.push_back(c);
    return;
  }
  // Hangul syllables are split arithmetically. For example, U+AC01 has index 1 and gives L =
  // U+1100, V = U+1161 + (1 % 588) / 28 = U+1161, and T = U+11A7 + 1 = U+11A8. The T is left out
  // when index % 28 is 0.
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t index = c - kSBase;
    out.push_back(kLBase + index / kNCount);
    out.push_back(kVBase + (index % kNCount) / kTCount);
    if (index % kTCount != 0) {
      out.push_back(kTBase + index % kTCount);
    }
    return;
  }
  const CanonicalMapping* mapping = canonical_mapping(c);
  if (mapping == nullptr) {
    out.push_back(c);
    return;
  }
  // Each part is decomposed again, so nested mappings expand fully. The recursion depth is bounded
  // by how deeply the table's mappings nest.
  append_decomposition(out, mapping->first());
  if (mapping->second() != 0) {
    append_decomposition(out, mapping->second());
  }
}

// The primary composite of a pair, or 0.
char32_t compose_pair(char32_t first, char32_t second) {
  // An L jamo followed by a V jamo composes to an LV syllable. For example, U+1100 and U+1161 give
  // U+AC00 + (0 * 21 + 0) * 28 = U+AC00.
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount) {
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  }
  // Only an LV syllable (index a multiple of 28) takes a T, and only a T strictly above U+11A7.
  // For example, U+AC00 and U+11A8 give U+AC01.
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
      second < kTBase + kTCount) {
    return first + (second - kTBase);
  }
  const std::span<const CanonicalMapping> mappings = canonical_mappings();
  const std::span<const std::uint16_t> order = compositions();
  // The key is built with the same first << 21 | second layout as pair_key, so the binary search
  // over the index list sorted by pair matches exactly.
  const std::uint64_t key = static_cast<std::uint64_t>(first) << 21 | second;
  const auto it = std::lower_bound(order.begin(), order.end(), key, [mappings](std::uint16_t index, std::uint64_t k) {
    return mappings[index].pair_key() < k;
  });
  return it != order.end() && mappings[*it].pair_key() == key ? mappings[*it].code_point() : 0;
}

}  // namespace

// NFC runs three passes: full decomposition, canonical ordering of each run of marks, and then
// composition onto the last starter.
std::u32string to_nfc(std::u32string_view text) {
  std::u32string decomposed;
  decomposed.reserve(text.size());
  for (const char32_t c : text) {
    append_decomposition(decomposed, c);
  }
  // Canonical ordering: stable sort of each run of non-starters by class
  // (stable_sort keeps long runs from hostile input at n log n).
  for (std::size_t i = 0; i < decomposed.size();) {
    if (combining_class(decomposed[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    // end stops at the next starter (class 0) or the end of the text, so [i, end) is one maximal
    // run of non-starters.
    while (end < decomposed.size() && combining_class(decomposed[end]) != 0) {
      ++end;
    }
    if (end - i > 1) {
      // A stable sort keeps marks of equal class in their input order, which canonical equivalence
      // depends on.
      std::stable_sort(decomposed.begin() + static_cast<std::ptrdiff_t>(i),
                       decomposed.begin() + static_cast<std::ptrdiff_t>(end),
                       [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); });
    }
    i = end;
  }
  // Canonical composition.
  std::u32string out;
  out.reserve(decomposed.size());
  // starter indexes the last class-0 character in out. It stays npos until one is seen, so leading
  // marks never compose.
  std::size_t starter = std::u32string::npos;
  std::uint8_t previous_class = 0;
  for (const char32_t c : decomposed) {
    const std::uint8_t current_class = combining_class(c);
    if (starter != std::u32string::npos) {
      // adjacent means nothing has been appended after the starter, either because c follows it
      // directly or because everything between has composed into it.
      const bool adjacent = out.size() - 1 == starter;
      // previous_class is the class of the last character actually appended, since composed
      // characters are never appended. A character is blocked when that character is a starter or
      // has a class at least as high as c's.
      const bool blocked = !adjacent && (previous_class == 0 || previous_class >= current_class);
      if (!blocked) {
        if (const char32_t composite = compose_pair(out[starter], c); composite != 0) {
          // The composite replaces the starter in place and c is dropped, leaving previous_class
          // unchanged so later marks are judged against the same blocker.
          out[starter] = composite;
          continue;
        }
      }
    }
    if (current_class == 0) {
      // A class-0 character that did not compose becomes the new starter, and later marks try to
      // compose with it.
      starter = out.size();
    }
    out.push_back(c);
    previous_class = current_class;
  }
  return out;
}

}  // namespace corvel::url_unicode
