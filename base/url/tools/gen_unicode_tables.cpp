// Writes the Unicode tables of the URL facility (see src/unicode_tables.hpp)
// as a C++ source file, reading every property from the build machine's ICU.
//
//   gen_unicode_tables <output.cpp>
//
// The UTS #46 mapping is taken from ICU's own UTS #46 implementation run on
// each code point (after a '0') with the URL Standard's options (non-transitional,
// no STD3 rules), so the tables agree with ICU's domain processing.

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uidna.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "unicode_tables.hpp"

namespace {

using namespace corvel::url_unicode;

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool is_hangul_syllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

std::u32string to_utf32(const icu::UnicodeString& s) {
  std::u32string out;
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

std::string hex(std::uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", v);
  return buffer;
}

struct Output {
  std::ostringstream text;

  template <typename Item>
  void array(const char* type, const char* name, const std::vector<Item>& items,
             const std::function<std::string(const Item&)>& format) {
    text << "const " << type << " " << name << "[] = {\n";
    int column = 0;
    for (const Item& item : items) {
      const std::string piece = format(item) + ",";
      if (column + piece.size() > 110) {
        text << "\n";
        column = 0;
      }
      text << (column == 0 ? "  " : " ") << piece;
      column += static_cast<int>(piece.size()) + 1;
    }
    text << "\n};\n\n";
  }
};

// One IDNA status per code point, merged into runs.
struct IdnaEntry {
  std::uint32_t start;
  IdnaKind kind;
  std::uint32_t value;
};

std::vector<IdnaEntry> build_idna(std::vector<char32_t>& pool) {
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_UNICODE, &status);
  if (U_FAILURE(status)) {
    std::cerr << "uidna_openUTS46 failed: " << u_errorName(status) << "\n";
    std::exit(1);
  }
  std::vector<IdnaEntry> entries;
  std::u32string previous_mapping;
  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    IdnaKind kind = IdnaKind::disallowed;
    std::u32string mapping;
    if (!is_surrogate(c)) {
      // A leading '0' keeps ICU from replacing a lone combining mark with
      // U+FFFD (its leading-combining-mark handling); no digit composes
      // with anything, so the '0' comes back unchanged and is dropped.
      UChar input[3] = {u'0'};
      int32_t length = 1;
      U16_APPEND_UNSAFE(input, length, static_cast<UChar32>(c));
      UChar output[64];
      UIDNAInfo info = UIDNA_INFO_INITIALIZER;
      status = U_ZERO_ERROR;
      const int32_t written = uidna_nameToUnicode(idna, input, length, output, 64, &info, &status);
      if (U_FAILURE(status)) {
        std::cerr << "uidna_nameToUnicode failed at " << hex(c) << "\n";
        std::exit(1);
      }
      if ((info.errors & UIDNA_ERROR_DISALLOWED) == 0) {
        mapping = to_utf32(icu::UnicodeString(output, written));
        if (mapping.empty() || mapping[0] != U'0') {
          std::cerr << "unexpected ICU output for " << hex(c) << "\n";
          std::exit(1);
        }
        mapping.erase(0, 1);
        if (mapping.empty()) {
          kind = IdnaKind::ignored;
        } else if (mapping.size() == 1 && mapping[0] == c) {
          kind = IdnaKind::valid;
        } else if (mapping.size() == 1) {
          kind = IdnaKind::mapped_delta;
        } else {
          kind = IdnaKind::mapped_string;
        }
      }
    }
    std::uint32_t value = 0;
    if (kind == IdnaKind::mapped_delta) {
      value = static_cast<std::uint32_t>(static_cast<std::int32_t>(mapping[0]) - static_cast<std::int32_t>(c));
    }
    const bool continues = !entries.empty() && entries.back().kind == kind &&
                           (kind == IdnaKind::mapped_delta ? entries.back().value == value
                            : kind == IdnaKind::mapped_string ? mapping == previous_mapping
                                                              : true);
    if (!continues) {
      if (kind == IdnaKind::mapped_string) {
        value = static_cast<std::uint32_t>(pool.size()) << 8 | static_cast<std::uint32_t>(mapping.size());
        pool.insert(pool.end(), mapping.begin(), mapping.end());
      }
      entries.push_back({static_cast<std::uint32_t>(c), kind, value});
    }
    previous_mapping = mapping;
  }
  uidna_close(idna);
  return entries;
}

// Runs of code points whose property value (non-zero) is the same.
std::vector<PropertyRange> build_ranges(const std::function<std::uint8_t(char32_t)>& value_of) {
  std::vector<PropertyRange> ranges;
  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    const std::uint8_t value = value_of(c);
    if (value == 0) {
      continue;
    }
    if (!ranges.empty() && (ranges.back().last_value >> 8) + 1 == c && (ranges.back().last_value & 0xFF) == value) {
      ranges.back().last_value = static_cast<std::uint32_t>(c) << 8 | value;
    } else {
      ranges.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(c) << 8 | value});
    }
  }
  return ranges;
}

BidiClass bidi_class(char32_t c) {
  switch (u_charDirection(static_cast<UChar32>(c))) {
    case U_LEFT_TO_RIGHT: return BidiClass::L;
    case U_RIGHT_TO_LEFT: return BidiClass::R;
    case U_RIGHT_TO_LEFT_ARABIC: return BidiClass::AL;
    case U_EUROPEAN_NUMBER: return BidiClass::EN;
    case U_EUROPEAN_NUMBER_SEPARATOR: return BidiClass::ES;
    case U_EUROPEAN_NUMBER_TERMINATOR: return BidiClass::ET;
    case U_ARABIC_NUMBER: return BidiClass::AN;
    case U_COMMON_NUMBER_SEPARATOR: return BidiClass::CS;
    case U_DIR_NON_SPACING_MARK: return BidiClass::NSM;
    case U_BOUNDARY_NEUTRAL: return BidiClass::BN;
    case U_OTHER_NEUTRAL: return BidiClass::ON;
    case U_BLOCK_SEPARATOR: return BidiClass::B;
    case U_SEGMENT_SEPARATOR: return BidiClass::S;
    case U_WHITE_SPACE_NEUTRAL: return BidiClass::WS;
    default: return BidiClass::other;
  }
}

JoiningType joining_type(char32_t c) {
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE)) {
    case U_JT_JOIN_CAUSING: return JoiningType::C;
    case U_JT_DUAL_JOINING: return JoiningType::D;
    case U_JT_LEFT_JOINING: return JoiningType::L;
    case U_JT_RIGHT_JOINING: return JoiningType::R;
    case U_JT_TRANSPARENT: return JoiningType::T;
    default: return JoiningType::U;
  }
}

bool is_mark(char32_t c) {
  const std::int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gen_unicode_tables <output.cpp>\n";
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    std::cerr << "no NFC data: " << u_errorName(status) << "\n";
    return 1;
  }

  std::vector<char32_t> idna_pool;
  const std::vector<IdnaEntry> idna = build_idna(idna_pool);

  std::vector<Decomposition> decompositions;
  std::vector<char32_t> decomposition_pool;
  std::vector<Composition> compositions;
  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    if (is_surrogate(c) || is_hangul_syllable(c)) {
      continue;
    }
    icu::UnicodeString full;
    if (nfc->getDecomposition(static_cast<UChar32>(c), full)) {
      const std::u32string code_points = to_utf32(full);
      decompositions.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(decomposition_pool.size())
                                                                   << 8 |
                                                               static_cast<std::uint32_t>(code_points.size())});
      decomposition_pool.insert(decomposition_pool.end(), code_points.begin(), code_points.end());
    }
    icu::UnicodeString raw;
    if (nfc->getRawDecomposition(static_cast<UChar32>(c), raw)) {
      const std::u32string pair = to_utf32(raw);
      if (pair.size() == 2 && nfc->composePair(static_cast<UChar32>(pair[0]), static_cast<UChar32>(pair[1])) ==
                                  static_cast<UChar32>(c)) {
        compositions.push_back({static_cast<std::uint32_t>(pair[0]), static_cast<std::uint32_t>(pair[1]),
                                static_cast<std::uint32_t>(c)});
      }
    }
  }
  std::sort(compositions.begin(), compositions.end(), [](const Composition& a, const Composition& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });

  const auto bidi = build_ranges([](char32_t c) { return static_cast<std::uint8_t>(bidi_class(c)); });
  const auto joining = build_ranges([](char32_t c) { return static_cast<std::uint8_t>(joining_type(c)); });
  const auto marks = build_ranges([](char32_t c) { return static_cast<std::uint8_t>(is_mark(c) ? 1 : 0); });
  const auto classes = build_ranges(
      [nfc](char32_t c) { return static_cast<std::uint8_t>(nfc->getCombiningClass(static_cast<UChar32>(c))); });

  Output out;
  out.text << "// Generated by base/url/tools/gen_unicode_tables.cpp from ICU " << U_ICU_VERSION
           << " (Unicode " << U_UNICODE_VERSION << "). Do not edit.\n"
           << "#include \"unicode_tables.hpp\"\n\nnamespace corvel::url_unicode {\nnamespace {\n\n";
  out.array<IdnaEntry>("IdnaRange", "kIdna", idna, [](const IdnaEntry& e) {
    return "{" + hex(e.start << 3 | static_cast<std::uint32_t>(e.kind)) + "," + hex(e.value) + "}";
  });
  const auto code_point = [](const char32_t& c) { return hex(static_cast<std::uint32_t>(c)); };
  out.array<char32_t>("char32_t", "kIdnaPool", idna_pool, code_point);
  const auto range = [](const PropertyRange& r) { return "{" + hex(r.first) + "," + hex(r.last_value) + "}"; };
  out.array<PropertyRange>("PropertyRange", "kBidi", bidi, range);
  out.array<PropertyRange>("PropertyRange", "kJoining", joining, range);
  out.array<PropertyRange>("PropertyRange", "kMarks", marks, range);
  out.array<PropertyRange>("PropertyRange", "kClasses", classes, range);
  out.array<Decomposition>("Decomposition", "kDecompositions", decompositions, [](const Decomposition& d) {
    return "{" + hex(d.code_point) + "," + hex(d.offset_length) + "}";
  });
  out.array<char32_t>("char32_t", "kDecompositionPool", decomposition_pool, code_point);
  out.array<Composition>("Composition", "kCompositions", compositions, [](const Composition& c) {
    return "{" + hex(c.first) + "," + hex(c.second) + "," + hex(c.composite) + "}";
  });
  out.text << "}  // namespace\n\n"
           << "std::span<const IdnaRange> idna_ranges() { return kIdna; }\n"
           << "std::span<const char32_t> idna_mapping_pool() { return kIdnaPool; }\n"
           << "std::span<const PropertyRange> bidi_classes() { return kBidi; }\n"
           << "std::span<const PropertyRange> joining_types() { return kJoining; }\n"
           << "std::span<const PropertyRange> combining_marks() { return kMarks; }\n"
           << "std::span<const PropertyRange> combining_classes() { return kClasses; }\n"
           << "std::span<const Decomposition> decompositions() { return kDecompositions; }\n"
           << "std::span<const char32_t> decomposition_pool() { return kDecompositionPool; }\n"
           << "std::span<const Composition> compositions() { return kCompositions; }\n\n"
           << "}  // namespace corvel::url_unicode\n";

  // Written through a temporary name so an interrupted run leaves no half file.
  const std::string path = argv[1];
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.text.str();
    if (!file) {
      std::cerr << "cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::cerr << "cannot rename " << temporary << "\n";
    return 1;
  }
  std::cerr << "gen_unicode_tables: " << idna.size() << " IDNA runs, " << idna_pool.size() << " mapped code points, "
            << decompositions.size() << " decompositions, " << compositions.size() << " compositions\n";
  return 0;
}
