// UTF-8 handling, table lookups and NFC over the generated Unicode tables.
#include "unicode.hpp"

#include <algorithm>

namespace corvel::url_unicode {
namespace {

// Hangul syllable arithmetic (Unicode chapter 3.12).
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount,
                   kSCount = kLCount * kNCount;

std::uint8_t range_value(std::span<const PropertyRange> ranges, char32_t c) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), static_cast<std::uint32_t>(c),
                                   [](std::uint32_t value, const PropertyRange& r) { return value < r.first; });
  if (it == ranges.begin()) {
    return 0;
  }
  const PropertyRange& range = *(it - 1);
  return c <= (range.last_value >> 8) ? static_cast<std::uint8_t>(range.last_value & 0xFF) : 0;
}

}  // namespace

IdnaStatus idna_status(char32_t c) {
  const std::span<const IdnaRange> ranges = idna_ranges();
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), static_cast<std::uint32_t>(c),
                                   [](std::uint32_t value, const IdnaRange& r) { return value < (r.start_kind >> 3); });
  if (c > 0x10FFFF || it == ranges.begin()) {
    return {IdnaKind::disallowed, {}, 0};
  }
  const IdnaRange& range = *(it - 1);
  const auto kind = static_cast<IdnaKind>(range.start_kind & 7);
  switch (kind) {
    case IdnaKind::mapped_delta:
      return {kind, {}, static_cast<char32_t>(static_cast<std::uint32_t>(c) + range.value)};
    case IdnaKind::mapped_string: {
      const std::span<const char32_t> pool = idna_mapping_pool();
      return {kind, std::u32string_view(pool.data() + (range.value >> 8), range.value & 0xFF), 0};
    }
    default:
      return {kind, {}, 0};
  }
}

BidiClass bidi_class(char32_t c) { return static_cast<BidiClass>(range_value(bidi_classes(), c)); }
JoiningType joining_type(char32_t c) { return static_cast<JoiningType>(range_value(joining_types(), c)); }
bool is_combining_mark(char32_t c) { return range_value(combining_marks(), c) != 0; }
std::uint8_t combining_class(char32_t c) { return c < 0x300 ? 0 : range_value(combining_classes(), c); }

namespace {

void append_decomposition(std::u32string& out, char32_t c) {
  if (c < 0xC0) {
    out.push_back(c);
    return;
  }
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t index = c - kSBase;
    out.push_back(kLBase + index / kNCount);
    out.push_back(kVBase + (index % kNCount) / kTCount);
    if (index % kTCount != 0) {
      out.push_back(kTBase + index % kTCount);
    }
    return;
  }
  const std::span<const Decomposition> table = decompositions();
  const auto it = std::lower_bound(table.begin(), table.end(), static_cast<std::uint32_t>(c),
                                   [](const Decomposition& d, std::uint32_t value) { return d.code_point < value; });
  if (it == table.end() || it->code_point != c) {
    out.push_back(c);
    return;
  }
  const std::span<const char32_t> pool = decomposition_pool();
  out.append(pool.data() + (it->offset_length >> 8), it->offset_length & 0xFF);
}

// The primary composite of a pair, or 0.
char32_t compose_pair(char32_t first, char32_t second) {
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount) {
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  }
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
      second < kTBase + kTCount) {
    return first + (second - kTBase);
  }
  const std::span<const Composition> table = compositions();
  const auto it = std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                                   [](const Composition& c, const std::pair<char32_t, char32_t>& key) {
                                     return c.first != key.first ? c.first < key.first : c.second < key.second;
                                   });
  return it != table.end() && it->first == first && it->second == second ? it->composite : 0;
}

}  // namespace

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
    while (end < decomposed.size() && combining_class(decomposed[end]) != 0) {
      ++end;
    }
    if (end - i > 1) {
      std::stable_sort(decomposed.begin() + static_cast<std::ptrdiff_t>(i),
                       decomposed.begin() + static_cast<std::ptrdiff_t>(end),
                       [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); });
    }
    i = end;
  }
  // Canonical composition.
  std::u32string out;
  out.reserve(decomposed.size());
  std::size_t starter = std::u32string::npos;
  std::uint8_t previous_class = 0;
  for (const char32_t c : decomposed) {
    const std::uint8_t current_class = combining_class(c);
    if (starter != std::u32string::npos) {
      const bool adjacent = out.size() - 1 == starter;
      const bool blocked = !adjacent && (previous_class == 0 || previous_class >= current_class);
      if (!blocked) {
        if (const char32_t composite = compose_pair(out[starter], c); composite != 0) {
          out[starter] = composite;
          continue;
        }
      }
    }
    if (current_class == 0) {
      starter = out.size();
    }
    out.push_back(c);
    previous_class = current_class;
  }
  return out;
}

}  // namespace corvel::url_unicode
