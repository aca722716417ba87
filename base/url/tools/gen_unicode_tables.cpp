// Writes the Unicode tables of the URL facility (see src/unicode_tables.hpp)
// as a C++ source file, reading every property from the build machine's ICU.
//
//   gen_unicode_tables <output.cpp>
//
// The UTS #46 mapping is taken from ICU's own UTS #46 implementation run on
// each code point (after a '0') with the URL Standard's options (non-transitional,
// no STD3 rules), so the tables agree with ICU's domain processing.
//
// Before writing, the tables are read back through the library's own lookups
// (src/unicode.cpp, compiled into this tool) and compared with ICU for every
// code point: the status and mapping, the four properties, and NFC of each
// code point and of its full decomposition. Any difference fails the build.

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uidna.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "unicode.hpp"
#include "unicode_tables.hpp"

namespace {

using namespace corvel::url_unicode;

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool is_hangul_syllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "gen_unicode_tables: " << message << "\n";
  std::exit(1);
}

std::u32string to_utf32(const icu::UnicodeString& s) {
  std::u32string out;
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

icu::UnicodeString to_icu(std::u32string_view text) {
  icu::UnicodeString out;
  for (const char32_t c : text) {
    out.append(static_cast<UChar32>(c));
  }
  return out;
}

std::u16string to_utf16(std::u32string_view text) {
  const icu::UnicodeString s = to_icu(text);
  return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<std::size_t>(s.length()));
}

std::string hex(std::uint64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(v));
  return buffer;
}

// ---- run tables -------------------------------------------------------------

// A run table under construction: first code point and payload of each run.
template <typename Payload>
struct Runs {
  std::vector<char32_t> firsts;
  std::vector<Payload> payloads;
  std::vector<std::uint16_t> starts;     // filled by finish()
  std::vector<std::uint16_t> first_run;  // filled by finish()

  void add(char32_t first, Payload payload) {
    firsts.push_back(first);
    payloads.push_back(payload);
  }

  void finish() {
    if (firsts.size() > 0xFFFF) {
      fail("too many runs for 16-bit indices");
    }
    for (const char32_t first : firsts) {
      starts.push_back(static_cast<std::uint16_t>(first & 0xFFFF));
    }
    for (std::size_t key = 0; key < kRunIndexEntries; ++key) {
      const char32_t from = key < 256 ? static_cast<char32_t>(key << 8) : static_cast<char32_t>((key - 255) << 16);
      first_run.push_back(
          static_cast<std::uint16_t>(std::lower_bound(firsts.begin(), firsts.end(), from) - firsts.begin()));
      if (key >= 256 && key < kRunIndexEntries - 1 && firsts[first_run.back()] != from) {
        fail("plane " + std::to_string(key - 255) + " does not begin a run");
      }
    }
  }

  RunIndex index() const {
    return {starts, std::span<const std::uint16_t, kRunIndexEntries>(first_run.data(), kRunIndexEntries)};
  }
};

// Runs of equal values, a new run at each plane's first code point.
Runs<std::uint8_t> property_runs(const std::function<std::uint8_t(char32_t)>& value_of) {
  Runs<std::uint8_t> runs;
  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    const std::uint8_t value = value_of(c);
    if ((c & 0xFFFF) == 0 || runs.payloads.back() != value) {
      runs.add(c, value);
    }
  }
  runs.finish();
  return runs;
}

// ---- UTS #46 ----------------------------------------------------------------

struct CodePointIdna {
  IdnaKind kind = IdnaKind::disallowed;
  std::u32string mapping;  // mapped_delta (one code point) or mapped_string
};

std::vector<CodePointIdna> read_idna() {
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_UNICODE, &status);
  if (U_FAILURE(status)) {
    fail(std::string("uidna_openUTS46 failed: ") + u_errorName(status));
  }
  std::vector<CodePointIdna> all(kMaxCodePoint + 1);
  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    if (is_surrogate(c)) {
      continue;
    }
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
      fail("uidna_nameToUnicode failed at " + hex(c));
    }
    if ((info.errors & UIDNA_ERROR_DISALLOWED) != 0) {
      continue;
    }
    std::u32string mapping = to_utf32(icu::UnicodeString(output, written));
    if (mapping.empty() || mapping[0] != U'0') {
      fail("unexpected ICU output for " + hex(c));
    }
    mapping.erase(0, 1);
    CodePointIdna& entry = all[c];
    if (mapping.empty()) {
      entry.kind = IdnaKind::ignored;
    } else if (mapping.size() == 1 && mapping[0] == c) {
      entry.kind = IdnaKind::valid;
    } else {
      entry.kind = mapping.size() == 1 ? IdnaKind::mapped_delta : IdnaKind::mapped_string;
      entry.mapping = std::move(mapping);
    }
  }
  uidna_close(idna);
  return all;
}

// The pool of mapped strings in UTF-16: longest first, each one stored once
// and found again inside a longer one where it occurs there.
std::map<std::u32string, std::size_t> build_pool(const std::vector<CodePointIdna>& all, std::u16string& pool) {
  std::vector<std::u32string> strings;
  for (const CodePointIdna& entry : all) {
    if (entry.kind == IdnaKind::mapped_string) {
      strings.push_back(entry.mapping);
    }
  }
  std::sort(strings.begin(), strings.end(), [](const std::u32string& a, const std::u32string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
  std::map<std::u32string, std::size_t> offsets;
  for (const std::u32string& text : strings) {
    const std::u16string units = to_utf16(text);
    if (units.size() > 0x1F) {
      fail("a mapping longer than 31 UTF-16 units");
    }
    std::size_t at = pool.find(units);
    if (at == std::u16string::npos) {
      at = pool.size();
      pool += units;
    }
    if (at > 0xFFFF) {
      fail("the mapping pool outgrew 16-bit offsets");
    }
    offsets[text] = at << 5 | units.size();
  }
  return offsets;
}

IdnaRun pack(IdnaRunKind kind, std::uint32_t value) {
  if (value > 0x1FFFFF) {
    fail("an IDNA run value wider than 21 bits");
  }
  const std::uint32_t bits = static_cast<std::uint32_t>(kind) << 21 | value;
  return {
      {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16)}};
}

Runs<IdnaRun> build_idna_runs(const std::vector<CodePointIdna>& all,
                              const std::map<std::u32string, std::size_t>& pool_offsets) {
  const auto maps_to_next = [&all](char32_t c) {
    return all[c].kind == IdnaKind::mapped_delta && all[c].mapping[0] == c + 1;
  };
  Runs<IdnaRun> runs;
  for (char32_t c = 0; c <= kMaxCodePoint;) {
    const char32_t plane_end = (c | 0xFFFF) + 1;
    // An upper/lower case alternation (two pairs at least).
    char32_t end = c;
    while (end + 1 < plane_end && maps_to_next(end) && all[end + 1].kind == IdnaKind::valid) {
      end += 2;
    }
    if (end - c >= 4) {
      runs.add(c, pack(IdnaRunKind::mapped_alternate, 0));
      c = end;
      continue;
    }
    const CodePointIdna& first = all[c];
    end = c + 1;
    while (end < plane_end && all[end].kind == first.kind &&
           (first.kind == IdnaKind::mapped_delta    ? all[end].mapping[0] == first.mapping[0] + (end - c)
            : first.kind == IdnaKind::mapped_string ? all[end].mapping == first.mapping
                                                    : true)) {
      ++end;
    }
    switch (first.kind) {
      case IdnaKind::valid:
        runs.add(c, pack(IdnaRunKind::valid, 0));
        break;
      case IdnaKind::ignored:
        runs.add(c, pack(IdnaRunKind::ignored, 0));
        break;
      case IdnaKind::disallowed:
        runs.add(c, pack(IdnaRunKind::disallowed, 0));
        break;
      case IdnaKind::mapped_delta:
        runs.add(c, pack(IdnaRunKind::mapped, first.mapping[0]));
        break;
      case IdnaKind::mapped_string:
        runs.add(c, pack(IdnaRunKind::mapped_string, static_cast<std::uint32_t>(pool_offsets.at(first.mapping))));
        break;
    }
    c = end;
  }
  runs.finish();
  return runs;
}

// ---- properties ----------------------------------------------------------------

BidiClass icu_bidi_class(char32_t c) {
  switch (u_charDirection(static_cast<UChar32>(c))) {
    case U_LEFT_TO_RIGHT:
      return BidiClass::L;
    case U_RIGHT_TO_LEFT:
      return BidiClass::R;
    case U_RIGHT_TO_LEFT_ARABIC:
      return BidiClass::AL;
    case U_EUROPEAN_NUMBER:
      return BidiClass::EN;
    case U_EUROPEAN_NUMBER_SEPARATOR:
      return BidiClass::ES;
    case U_EUROPEAN_NUMBER_TERMINATOR:
      return BidiClass::ET;
    case U_ARABIC_NUMBER:
      return BidiClass::AN;
    case U_COMMON_NUMBER_SEPARATOR:
      return BidiClass::CS;
    case U_DIR_NON_SPACING_MARK:
      return BidiClass::NSM;
    case U_BOUNDARY_NEUTRAL:
      return BidiClass::BN;
    case U_OTHER_NEUTRAL:
      return BidiClass::ON;
    case U_BLOCK_SEPARATOR:
      return BidiClass::B;
    case U_SEGMENT_SEPARATOR:
      return BidiClass::S;
    case U_WHITE_SPACE_NEUTRAL:
      return BidiClass::WS;
    default:
      return BidiClass::other;
  }
}

JoiningType icu_joining_type(char32_t c) {
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE)) {
    case U_JT_JOIN_CAUSING:
      return JoiningType::C;
    case U_JT_DUAL_JOINING:
      return JoiningType::D;
    case U_JT_LEFT_JOINING:
      return JoiningType::L;
    case U_JT_RIGHT_JOINING:
      return JoiningType::R;
    case U_JT_TRANSPARENT:
      return JoiningType::T;
    default:
      return JoiningType::U;
  }
}

bool icu_is_mark(char32_t c) {
  const std::int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// ---- the tables, as the library's lookups see them in this tool -----------------

struct Tables {
  Runs<IdnaRun> idna;
  std::u16string pool;
  Runs<std::uint8_t> bidi, joining, marks, classes;
  std::vector<CanonicalMapping> canonical;
  std::vector<std::uint16_t> compositions;
};

// What the accessors hand out: views of complete tables.
struct Views {
  IdnaTable idna;
  PropertyTable bidi, joining, marks, classes;
};

PropertyTable view(const Runs<std::uint8_t>& runs) { return {runs.index(), runs.payloads}; }

const Tables* current = nullptr;
const Views* current_views = nullptr;

// Checks every code point through unicode.cpp against ICU.
void verify(const std::vector<CodePointIdna>& idna, const icu::Normalizer2& nfc) {
  const auto mismatch = [](const char* what, char32_t c) {
    fail(std::string(what) + " differs from ICU at " + hex(c));
  };
  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    const IdnaStatus status = idna_status(c);
    const CodePointIdna& expected = idna[c];
    std::u32string mapping;
    append_utf16(mapping, status.mapping);
    if (status.kind != expected.kind ||
        (expected.kind == IdnaKind::mapped_delta && status.single != expected.mapping[0]) ||
        (expected.kind == IdnaKind::mapped_string && mapping != expected.mapping)) {
      mismatch("the UTS #46 status", c);
    }
    if (bidi_class(c) != icu_bidi_class(c)) mismatch("Bidi_Class", c);
    if (joining_type(c) != icu_joining_type(c)) mismatch("Joining_Type", c);
    if (is_combining_mark(c) != icu_is_mark(c)) mismatch("the mark category", c);
    if (combining_class(c) != nfc.getCombiningClass(static_cast<UChar32>(c))) mismatch("the combining class", c);
    if (is_surrogate(c)) {
      continue;
    }
    UErrorCode status_code = U_ZERO_ERROR;
    const std::u32string single(1, c);
    const std::u32string expected_nfc = to_utf32(nfc.normalize(to_icu(single), status_code));
    if (U_FAILURE(status_code) || to_nfc(single) != expected_nfc) mismatch("NFC", c);
    icu::UnicodeString decomposition;
    if (nfc.getDecomposition(static_cast<UChar32>(c), decomposition) &&
        to_nfc(to_utf32(decomposition)) != expected_nfc) {
      mismatch("NFC of the decomposition", c);
    }
  }
}

// ---- output -------------------------------------------------------------------------

struct Output {
  std::ostringstream text;

  template <typename Item>
  void array(const char* type, const std::string& name, const std::vector<Item>& items,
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

  template <typename Payload>
  void run_index(const std::string& name, const Runs<Payload>& runs) {
    const auto number = [](const std::uint16_t& v) { return std::to_string(v); };
    array<std::uint16_t>("std::uint16_t", name + "Starts", runs.starts, number);
    array<std::uint16_t>("std::uint16_t", name + "Index", runs.first_run, number);
  }

  void property(const std::string& name, const Runs<std::uint8_t>& runs) {
    run_index(name, runs);
    array<std::uint8_t>("std::uint8_t", name + "Values", runs.payloads,
                        [](const std::uint8_t& v) { return std::to_string(v); });
  }
};

// A PropertyTable constant named `name` + "Table" and the accessor `function`.
std::pair<std::string, std::string> property_table(const char* function, const std::string& name) {
  return {"const PropertyTable " + name + "Table{{" + name + "Starts, " + name + "Index}, " + name + "Values};\n",
          "const PropertyTable& " + std::string(function) + "() { return " + name + "Table; }\n"};
}

}  // namespace

// The accessors unicode.cpp calls, over this tool's tables.
namespace corvel::url_unicode {
const IdnaTable& idna_table() { return current_views->idna; }
const PropertyTable& bidi_classes() { return current_views->bidi; }
const PropertyTable& joining_types() { return current_views->joining; }
const PropertyTable& combining_marks() { return current_views->marks; }
const PropertyTable& combining_classes() { return current_views->classes; }
std::span<const CanonicalMapping> canonical_mappings() { return current->canonical; }
std::span<const std::uint16_t> compositions() { return current->compositions; }
}  // namespace corvel::url_unicode

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: gen_unicode_tables <output.cpp>\n";
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    fail(std::string("no NFC data: ") + u_errorName(status));
  }

  Tables tables;
  const std::vector<CodePointIdna> idna = read_idna();
  const std::map<std::u32string, std::size_t> pool_offsets = build_pool(idna, tables.pool);
  tables.idna = build_idna_runs(idna, pool_offsets);

  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    icu::UnicodeString raw;
    if (is_surrogate(c) || is_hangul_syllable(c) || !nfc->getRawDecomposition(static_cast<UChar32>(c), raw)) {
      continue;
    }
    const std::u32string parts = to_utf32(raw);
    if (parts.empty() || parts.size() > 2) {
      fail("a canonical mapping of " + std::to_string(parts.size()) + " code points at " + hex(c));
    }
    const char32_t second = parts.size() == 2 ? parts[1] : 0;
    const bool composes = second != 0 && nfc->composePair(static_cast<UChar32>(parts[0]),
                                                          static_cast<UChar32>(second)) == static_cast<UChar32>(c);
    tables.canonical.push_back({static_cast<std::uint64_t>(c) << 43 | static_cast<std::uint64_t>(parts[0]) << 22 |
                                static_cast<std::uint64_t>(second) << 1 | (composes ? 1U : 0U)});
  }
  for (std::size_t i = 0; i < tables.canonical.size(); ++i) {
    if (tables.canonical[i].composes()) {
      tables.compositions.push_back(static_cast<std::uint16_t>(i));
    }
  }
  std::sort(tables.compositions.begin(), tables.compositions.end(), [&tables](std::uint16_t a, std::uint16_t b) {
    return tables.canonical[a].pair_key() < tables.canonical[b].pair_key();
  });

  tables.bidi = property_runs([](char32_t c) { return static_cast<std::uint8_t>(icu_bidi_class(c)); });
  tables.joining = property_runs([](char32_t c) { return static_cast<std::uint8_t>(icu_joining_type(c)); });
  tables.marks = property_runs([](char32_t c) { return static_cast<std::uint8_t>(icu_is_mark(c) ? 1 : 0); });
  tables.classes = property_runs(
      [nfc](char32_t c) { return static_cast<std::uint8_t>(nfc->getCombiningClass(static_cast<UChar32>(c))); });

  const Views views{{tables.idna.index(), tables.idna.payloads, tables.pool},
                    view(tables.bidi),
                    view(tables.joining),
                    view(tables.marks),
                    view(tables.classes)};
  current = &tables;
  current_views = &views;
  verify(idna, *nfc);

  Output out;
  out.text << "// Generated by base/url/tools/gen_unicode_tables.cpp from ICU " << U_ICU_VERSION << " (Unicode "
           << U_UNICODE_VERSION << "). Do not edit.\n"
           << "#include \"unicode_tables.hpp\"\n\nnamespace corvel::url_unicode {\nnamespace {\n\n";
  out.run_index("kIdna", tables.idna);
  out.array<IdnaRun>("IdnaRun", "kIdnaRuns", tables.idna.payloads, [](const IdnaRun& r) {
    return "{{" + hex(r.bytes[0]) + "," + hex(r.bytes[1]) + "," + hex(r.bytes[2]) + "}}";
  });
  const std::vector<char16_t> pool(tables.pool.begin(), tables.pool.end());
  out.array<char16_t>("char16_t", "kIdnaPool", pool, [](const char16_t& c) { return hex(c); });
  out.property("kBidi", tables.bidi);
  out.property("kJoining", tables.joining);
  out.property("kMarks", tables.marks);
  out.property("kClasses", tables.classes);
  out.array<CanonicalMapping>("CanonicalMapping", "kCanonical", tables.canonical,
                              [](const CanonicalMapping& m) { return "{" + hex(m.bits) + "ULL}"; });
  out.array<std::uint16_t>("std::uint16_t", "kCompositions", tables.compositions,
                           [](const std::uint16_t& i) { return std::to_string(i); });
  const std::pair<std::string, std::string> properties[] = {
      property_table("bidi_classes", "kBidi"), property_table("joining_types", "kJoining"),
      property_table("combining_marks", "kMarks"), property_table("combining_classes", "kClasses")};
  out.text << "const IdnaTable kIdnaTable{{kIdnaStarts, kIdnaIndex}, kIdnaRuns, kIdnaPool};\n";
  for (const auto& [table, accessor] : properties) {
    out.text << table;
  }
  out.text << "\n}  // namespace\n\n"
           << "const IdnaTable& idna_table() { return kIdnaTable; }\n";
  for (const auto& [table, accessor] : properties) {
    out.text << accessor;
  }
  out.text << "std::span<const CanonicalMapping> canonical_mappings() { return kCanonical; }\n"
           << "std::span<const std::uint16_t> compositions() { return kCompositions; }\n\n"
           << "}  // namespace corvel::url_unicode\n";

  // Written through a temporary name so an interrupted run leaves no half file.
  const std::string path = argv[1];
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.text.str();
    if (!file) {
      fail("cannot write " + temporary);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    fail("cannot rename " + temporary);
  }
  std::cerr << "gen_unicode_tables: " << tables.idna.starts.size() << " IDNA runs, " << tables.pool.size()
            << " UTF-16 units of mappings, " << tables.canonical.size() << " canonical mappings, "
            << tables.compositions.size() << " compositions, checked against ICU\n";
  return 0;
}
