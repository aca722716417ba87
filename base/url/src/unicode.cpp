// UTF-8 handling, table lookups and NFC over the generated Unicode tables.
#include "unicode.hpp"

#include <algorithm>

namespace corvel::url_unicode {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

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

// Visits the code points of WHATWG-decoded UTF-8.
template <typename Sink>
void decode_utf8(std::string_view bytes, Sink&& sink) {
  std::size_t i = 0;
  const std::size_t size = bytes.size();
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      sink(static_cast<char32_t>(lead));
      ++i;
      continue;
    }
    unsigned needed = 0;
    char32_t code_point = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
      code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (lead == 0xE0) lower = 0xA0;
      if (lead == 0xED) upper = 0x9F;
      needed = 2;
      code_point = lead & 0xF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      if (lead == 0xF0) lower = 0x90;
      if (lead == 0xF4) upper = 0x8F;
      needed = 3;
      code_point = lead & 0x7;
    } else {
      sink(kReplacement);
      ++i;
      continue;
    }
    ++i;
    bool valid = true;
    for (unsigned seen = 0; seen < needed; ++seen) {
      if (i >= size) {
        valid = false;
        break;
      }
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < lower || byte > upper) {
        valid = false;  // the offending byte is read again as a new lead
        break;
      }
      lower = 0x80;
      upper = 0xBF;
      code_point = code_point << 6 | (byte & 0x3F);
      ++i;
    }
    sink(valid ? code_point : kReplacement);
  }
}

}  // namespace

std::u32string utf8_decode(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  decode_utf8(bytes, [&out](char32_t c) { out.push_back(c); });
  return out;
}

std::string utf8_sanitize(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  decode_utf8(bytes, [&out](char32_t c) { utf8_append(out, c); });
  return out;
}

void utf8_append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8_encode(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (const char32_t c : code_points) {
    utf8_append(out, c);
  }
  return out;
}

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
