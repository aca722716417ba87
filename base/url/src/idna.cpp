// UTS #46 processing (map, normalise, break, convert/validate) and the URL
// Standard's "domain to ASCII" / "domain to Unicode" on top of it.
#include <algorithm>
#include <vector>

#include "corvel/code_points.hpp"
#include "corvel/url.hpp"
#include "punycode.hpp"
#include "unicode.hpp"
#include "url_chars.hpp"

namespace corvel {
namespace {

using url_unicode::BidiClass;
using url_unicode::IdnaKind;
using url_unicode::JoiningType;

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;
// Canonical combining class 9 is Virama. A joiner right after a virama is always accepted.
constexpr std::uint8_t kViramaClass = 9;

// use_std3_ascii_rules comes from be_strict. It limits ASCII in labels to digits, lowercase
// letters and '-'.
struct Options {
  bool use_std3_ascii_rules;
};

// Only the lowercase prefix matches. Callers use it on labels that have already been mapped.
bool starts_with_ace_prefix(std::u32string_view label) {
  return label.size() >= 4 && label[0] == 'x' && label[1] == 'n' && label[2] == '-' && label[3] == '-';
}

bool is_ascii(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// RFC 5892 Appendix A, rules A.1 (ZERO WIDTH NON-JOINER) and A.2 (ZERO WIDTH
// JOINER).
bool satisfies_context_j(std::u32string_view label) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char32_t c = label[i];
    if (c != kZeroWidthNonJoiner && c != kZeroWidthJoiner) {
      continue;
    }
    if (i > 0 && url_unicode::combining_class(label[i - 1]) == kViramaClass) {
      continue;
    }
    // Outside the virama case, a ZERO WIDTH JOINER always fails. Only the non-joiner has the
    // joining-type context below.
    if (c == kZeroWidthJoiner) {
      return false;
    }
    // (L|D) T* ZWNJ T* (R|D)
    std::size_t before = i;
    // Transparent (T) characters are skipped on both sides. The nearest other character on the
    // left must be L or D, and on the right R or D. A non-joiner at either edge fails.
    while (before > 0 && url_unicode::joining_type(label[before - 1]) == JoiningType::T) {
      --before;
    }
    if (before == 0) {
      return false;
    }
    const JoiningType left = url_unicode::joining_type(label[before - 1]);
    if (left != JoiningType::L && left != JoiningType::D) {
      return false;
    }
    std::size_t after = i + 1;
    while (after < label.size() && url_unicode::joining_type(label[after]) == JoiningType::T) {
      ++after;
    }
    if (after == label.size()) {
      return false;
    }
    const JoiningType right = url_unicode::joining_type(label[after]);
    if (right != JoiningType::R && right != JoiningType::D) {
      return false;
    }
  }
  return true;
}

// RFC 5893 section 2, the six conditions for a label of a Bidi domain name.
bool satisfies_bidi_rule(std::u32string_view label) {
  if (label.empty()) {
    return true;
  }
  const BidiClass first = url_unicode::bidi_class(label.front());
  // The first character sets the label's direction: R or AL makes it right-to-left, and L makes it
  // left-to-right. Any other class fails rule 1.
  const bool rtl = first == BidiClass::R || first == BidiClass::AL;
  if (!rtl && first != BidiClass::L) {
    return false;
  }
  bool has_en = false, has_an = false;
  for (const char32_t c : label) {
    const BidiClass bc = url_unicode::bidi_class(c);
    has_en = has_en || bc == BidiClass::EN;
    has_an = has_an || bc == BidiClass::AN;
    // These classes are allowed in either direction. An AN character is allowed only in
    // right-to-left labels, so a left-to-right label with Arabic digits fails.
    const bool common = bc == BidiClass::EN || bc == BidiClass::ES || bc == BidiClass::CS || bc == BidiClass::ET ||
                        bc == BidiClass::ON || bc == BidiClass::BN || bc == BidiClass::NSM;
    const bool allowed =
        common || (rtl ? bc == BidiClass::R || bc == BidiClass::AL || bc == BidiClass::AN : bc == BidiClass::L);
    if (!allowed) {
      return false;
    }
  }
  std::size_t end = label.size();
  // Trailing NSM characters are skipped, so the end test uses the last character that is not a
  // mark.
  while (end > 0 && url_unicode::bidi_class(label[end - 1]) == BidiClass::NSM) {
    --end;
  }
  if (end == 0) {
    return false;
  }
  const BidiClass last = url_unicode::bidi_class(label[end - 1]);
  if (rtl) {
    // A right-to-left label may not mix European and Arabic digits.
    return (last == BidiClass::R || last == BidiClass::AL || last == BidiClass::EN || last == BidiClass::AN) &&
           !(has_en && has_an);
  }
  return last == BidiClass::L || last == BidiClass::EN;
}

bool is_rtl_character(char32_t c) {
  const BidiClass bc = url_unicode::bidi_class(c);
  // Any one of these classes anywhere in the domain makes it a Bidi domain. Every label is then
  // checked against the Bidi rule.
  return bc == BidiClass::R || bc == BidiClass::AL || bc == BidiClass::AN;
}

// UTS #46 section 4.1 validity criteria, non-transitional, CheckHyphens off,
// CheckJoiners on (CheckBidi runs over the whole domain afterwards).
bool is_valid_label(std::u32string_view label, bool check_nfc, const Options& options) {
  // Empty labels pass. The empty label after a trailing dot, as in "a.", is not an error.
  if (label.empty()) {
    return true;
  }
  // Only Punycode-decoded labels need the NFC check, because process() has already normalised the
  // others.
  if (check_nfc && url_unicode::to_nfc(label) != label) {
    return false;
  }
  // A label that still starts with "xn--" here is one the Punycode decoder produced, since
  // process() sends raw ACE labels elsewhere.
  if (starts_with_ace_prefix(label)) {
    return false;
  }
  if (url_unicode::is_combining_mark(label.front())) {
    return false;
  }
  for (const char32_t c : label) {
    if (c == '.') {
      return false;
    }
    if (c < 0x80) {
      const auto ascii = static_cast<char>(c);
      if (options.use_std3_ascii_rules &&
          !(url_chars::is_digit(ascii) || (ascii >= 'a' && ascii <= 'z') || ascii == '-')) {
        return false;
      }
      if (ascii >= 'A' && ascii <= 'Z') {
        return false;  // mapped, never valid
      }
    } else if (url_unicode::idna_status(c).kind != IdnaKind::valid) {
      return false;
    }
  }
  return satisfies_context_j(label);
}

struct Processed {
  std::vector<std::u32string> labels;
  // Errors accumulate without stopping the processing, so domain_to_unicode still receives every
  // label.
  bool error = false;
};

// UTS #46 section 4 "Processing".
Processed process(std::u32string_view domain, const Options& options) {
  Processed result;
  std::u32string mapped;
  mapped.reserve(domain.size());
  for (const char32_t c : domain) {
    const url_unicode::IdnaStatus status = url_unicode::idna_status(c);
    switch (status.kind) {
      case IdnaKind::valid:
        mapped.push_back(c);
        break;
      case IdnaKind::ignored:
        break;
      case IdnaKind::mapped_delta:
        mapped.push_back(status.single);
        break;
      case IdnaKind::mapped_string:
        url_unicode::append_utf16(mapped, status.mapping);
        break;
      // A disallowed character flags the error but stays in the text, so it still appears in
      // domain_to_unicode's output.
      case IdnaKind::disallowed:
        result.error = true;
        mapped.push_back(c);
        break;
    }
  }
  const bool needs_normalization = std::any_of(mapped.begin(), mapped.end(), [](char32_t c) { return c >= 0x300; });
  // Text below U+0300 has no combining marks, so NFC leaves it unchanged.
  const std::u32string normalized = needs_normalization ? url_unicode::to_nfc(mapped) : std::move(mapped);

  // Every dot starts a new label, including empty ones: "a..b" gives three labels.
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = normalized.find(U'.', start);
    std::u32string label = normalized.substr(start, dot == std::u32string::npos ? std::u32string::npos : dot - start);
    // An ACE label is decoded only if it is ASCII. Decoding fails on an empty result, on an
    // all-ASCII result, or on a result that is not a valid label.
    if (starts_with_ace_prefix(label)) {
      std::optional<std::u32string> decoded;
      if (is_ascii(label)) {
        std::string ascii(label.begin() + 4, label.end());
        decoded = punycode::decode(ascii);
      }
      if (!decoded || decoded->empty() || is_ascii(*decoded) || !is_valid_label(*decoded, true, options)) {
        result.error = true;
      }
      // The decoded form replaces the label even when it is flagged as an error. If decoding
      // failed, the raw "xn--" label stays.
      if (decoded) {
        label = std::move(*decoded);
      }
    } else if (!is_valid_label(label, false, options)) {
      result.error = true;
    }
    result.labels.push_back(std::move(label));
    if (dot == std::u32string::npos) {
      break;
    }
    start = dot + 1;
  }

  // The Bidi rule runs only for Bidi domains, but then on every label. A plain left-to-right label
  // next to a Hebrew one must still pass it.
  const bool bidi_domain = std::any_of(result.labels.begin(), result.labels.end(), [](const std::u32string& label) {
    return std::any_of(label.begin(), label.end(), is_rtl_character);
  });
  if (bidi_domain) {
    for (const std::u32string& label : result.labels) {
      if (!satisfies_bidi_rule(label)) {
        result.error = true;
      }
    }
  }
  return result;
}

bool has_ace_label(std::string_view domain) {
  std::size_t start = 0;
  // The loop runs while start <= size, so the final label is visited even when it is empty.
  // Clamping dot to the size marks the end of the last label. "a.XN--b" returns true.
  while (start <= domain.size()) {
    const std::size_t dot = std::min(domain.find('.', start), domain.size());
    if (dot - start >= 4 && url_chars::ascii_iequals(domain.substr(start, 4), "xn--")) {
      return true;
    }
    start = dot + 1;
  }
  return false;
}

UrlError idna_error(std::string_view what) { return UrlError{"invalid domain: " + std::string(what)}; }

}  // namespace

std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain, bool be_strict) {
  const bool ascii =
      std::all_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // The fast path skips mapping and validation: non-strict, ASCII-only input without an ACE label
  // is only lowercased, so "Ex_ample" becomes "ex_ample".
  if (!be_strict && ascii && !has_ace_label(domain)) {
    std::string lowered(domain);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), url_chars::to_lower);
    if (lowered.empty()) {
      return std::unexpected(idna_error("empty host"));
    }
    return lowered;
  }
  const Options options{be_strict};
  const Processed processed = process(code_points::to_utf32(domain), options);
  if (processed.error) {
    return std::unexpected(idna_error("UTS #46 processing failed"));
  }
  std::string result;
  result.reserve(domain.size());
  // ASCII labels are copied as they are. The others are written as "xn--" followed by their
  // Punycode form.
  for (std::size_t i = 0; i < processed.labels.size(); ++i) {
    const std::u32string& label = processed.labels[i];
    if (i > 0) {
      result += '.';
    }
    if (is_ascii(label)) {
      for (const char32_t c : label) {
        result += static_cast<char>(c);
      }
      continue;
    }
    const std::optional<std::string> encoded = punycode::encode(label);
    if (!encoded) {
      return std::unexpected(idna_error("label too long for Punycode"));
    }
    result += "xn--";
    result += *encoded;
  }
  // Length limits apply only in strict mode, not counting one trailing dot. The whole name must be
  // 1 to 253 bytes and each label 1 to 63, so "a..b" fails.
  if (be_strict) {
    std::string_view name = result;
    if (!name.empty() && name.back() == '.') {
      name.remove_suffix(1);
    }
    if (name.empty() || name.size() > 253) {
      return std::unexpected(idna_error("domain length outside 1 to 253"));
    }
    for (std::size_t start = 0; start <= name.size();) {
      const std::size_t dot = std::min(name.find('.', start), name.size());
      if (dot == start || dot - start > 63) {
        return std::unexpected(idna_error("label length outside 1 to 63"));
      }
      start = dot + 1;
    }
  }
  // The result can be empty even with non-empty input, for example when every character is
  // ignored.
  if (result.empty()) {
    return std::unexpected(idna_error("empty host"));
  }
  return result;
}

std::string domain_to_unicode(std::string_view domain, bool be_strict) {
  // Processing errors are ignored. The labels, including decoded ACE labels and disallowed
  // characters, are joined with dots whatever the outcome.
  const Processed processed = process(code_points::to_utf32(domain), Options{be_strict});
  std::string result;
  for (std::size_t i = 0; i < processed.labels.size(); ++i) {
    if (i > 0) {
      result += '.';
    }
    result += code_points::to_utf8(processed.labels[i]);
  }
  return result;
}

}  // namespace corvel
