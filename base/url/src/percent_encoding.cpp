// Percent-encode sets and percent-encoding of the WHATWG URL Standard.
#include <array>

#include "corvel/url.hpp"
#include "url_chars.hpp"

namespace corvel {
namespace {

// One bit per set for each ASCII byte; bytes above 0x7E are in every set.
constexpr std::uint8_t bit(PercentEncodeSet set) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(set)); }

// Each entry has one bit per set. With c0 set, control bytes below 0x20 and 0x7F are added to the
// listed characters.
constexpr std::array<std::uint8_t, 128> make_table() {
  std::array<std::uint8_t, 128> table{};
  const auto add = [&table](PercentEncodeSet set, std::string_view chars, bool c0 = false) {
    for (unsigned char c = 0; c < 128; ++c) {
      if ((c0 && (c < 0x20 || c == 0x7F)) || chars.find(static_cast<char>(c)) != std::string_view::npos) {
        table[c] |= bit(set);
      }
    }
  };
  // Each set is its predecessor plus the characters listed.
  constexpr std::string_view fragment = " \"<>`";
  // Each string lists every member of its set apart from the controls, not only the characters
  // added over another set.
  constexpr std::string_view query = " \"#<>";
  constexpr std::string_view special_query = " \"#<>'";
  constexpr std::string_view path = " \"#<>?^`{}";
  constexpr std::string_view userinfo = " \"#<>?^`{}/:;=@[\\]|";
  constexpr std::string_view component = " \"#<>?^`{}/:;=@[\\]|$%&+,";
  constexpr std::string_view form = " \"#<>?^`{}/:;=@[\\]|$%&+,!'()~";
  add(PercentEncodeSet::c0_control, "", true);
  add(PercentEncodeSet::fragment, fragment, true);
  add(PercentEncodeSet::query, query, true);
  add(PercentEncodeSet::special_query, special_query, true);
  add(PercentEncodeSet::path, path, true);
  add(PercentEncodeSet::userinfo, userinfo, true);
  add(PercentEncodeSet::component, component, true);
  add(PercentEncodeSet::form_urlencoded, form, true);
  return table;
}

// The table is built at compile time, so lookups cost one array index.
constexpr std::array<std::uint8_t, 128> kSets = make_table();

}  // namespace

bool in_percent_encode_set(unsigned char byte, PercentEncodeSet set) {
  // The >= 0x7F test runs first, so kSets is indexed only with bytes below 0x7F. DEL and every
  // non-ASCII byte count as members of every set.
  return byte >= 0x7F || (kSets[byte] & bit(set)) != 0;
}

void append_percent_encoded(std::string& out, std::string_view input, PercentEncodeSet set, bool space_as_plus) {
  for (const char ch : input) {
    const auto byte = static_cast<unsigned char>(ch);
    // The plus test comes before the set lookup. With space_as_plus, "a b" becomes "a+b" even in
    // sets that contain the space.
    if (space_as_plus && byte == ' ') {
      out += '+';
    } else if (in_percent_encode_set(byte, set)) {
      url_chars::append_percent_byte(out, byte);
    } else {
      out += ch;
    }
  }
}

std::string percent_encode(std::string_view input, PercentEncodeSet set, bool space_as_plus) {
  std::string out;
  out.reserve(input.size());
  append_percent_encoded(out, input, set, space_as_plus);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Only '%' followed by two hex digits is decoded. For example, "%2F" becomes '/', while "%4"
    // and "%zz" are copied as they are.
    if (input[i] == '%' && i + 2 < input.size() && url_chars::is_hex_digit(input[i + 1]) &&
        url_chars::is_hex_digit(input[i + 2])) {
      out += static_cast<char>(url_chars::hex_value(input[i + 1]) << 4 | url_chars::hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

}  // namespace corvel
