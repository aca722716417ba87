// Host parsing: domains (through domain to ASCII), IPv4 in all its number
// forms, IPv6 with compression and embedded IPv4, and opaque hosts.
#include "host.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "url_chars.hpp"

namespace corvel::url_host {
namespace {

using url_chars::is_digit;
using url_chars::is_hex_digit;

// Every host failure is reported through this helper, so each error message starts with "invalid
// host: " and then the given reason.
UrlError host_error(std::string_view what) { return UrlError{"invalid host: " + std::string(what)}; }

// The URL Standard's IPv4 number parser. Values are saturated above 2^32 so
// that long digit strings cannot overflow; any such value fails later.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part is never a number. For example, "1..2" fails in parse_ipv4 because of its empty
  // middle part.
  if (input.empty()) {
    return std::nullopt;
  }
  unsigned radix = 10;
  // Removing "0x" can leave the input empty. The loop then does not run and the result is 0, so
  // "0x" on its own parses as zero.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // The cap is 2^40, far above any valid part (at most 2^32 - 1). Because value * radix never
  // exceeds 2^40 * 16, the multiplication cannot overflow a 64-bit value.
  constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
  std::uint64_t value = 0;
  for (const char c : input) {
    const bool digit = radix == 16 ? is_hex_digit(c) : radix == 10 ? is_digit(c) : c >= '0' && c <= '7';
    if (!digit) {
      return std::nullopt;
    }
    // hex_value also serves radix 8 and 10 inputs, because a decimal digit has the same value in
    // hex.
    value = std::min(value * radix + url_chars::hex_value(c), kSaturated);
  }
  return value;
}

// Returns one more part than there are dots, and keeps empty parts: "a..b" gives {"a", "", "b"},
// and "" gives {""}. The vector is never empty, so parse_ipv4 can always read back().
std::vector<std::string_view> split_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// Drops at most one trailing dot and then checks only the last label. For "a.1." the last label is
// "1", so the result is true.
bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
  }
  const std::size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // This all-digits test catches labels such as "09" that the number parser rejects. Such hosts go
  // to parse_ipv4 and fail there instead of being kept as domains.
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) {
    return true;
  }
  // An empty last label gives nullopt here, so the result is false. "a.0x" gives true, because
  // "0x" parses as zero.
  return parse_ipv4_number(last).has_value();
}

std::expected<std::string, UrlError> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_dots(input);
  // Drops one empty part left by a trailing dot, so "1.2.3.4." has four parts. A bare "" keeps its
  // single empty part and fails as a non-number.
  if (parts.back().empty() && parts.size() > 1) {
    parts.pop_back();
  }
  if (parts.size() > 4) {
    return std::unexpected(host_error("IPv4 address with more than four parts"));
  }
  std::array<std::uint64_t, 4> numbers{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::optional<std::uint64_t> number = parse_ipv4_number(parts[i]);
    if (!number) {
      return std::unexpected(host_error("IPv4 address with a non-number part"));
    }
    // Only the last part may exceed one byte, since it fills all the bytes that remain.
    if (*number > 255 && i + 1 < parts.size()) {
      return std::unexpected(host_error("IPv4 address part above 255"));
    }
    numbers[i] = *number;
  }
  const std::size_t count = parts.size();
  // The last part must fit in 5 - count bytes: below 2^32 for one part, 2^24 for two, and 2^8 for
  // four. For "1.256" the value 256 is below 2^24, so the address is 1.0.1.0.
  if (numbers[count - 1] >= (std::uint64_t{1} << (8 * (5 - count)))) {
    return std::unexpected(host_error("IPv4 address out of range"));
  }
  std::uint64_t address = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // Each leading part fills byte 3 - i, counted from the low end. For "0x7f.1" that gives (127
    // << 24) + 1, which prints as 127.0.0.1.
    address += numbers[i] << (8 * (3 - i));
  }
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) {
      out += '.';
    }
  }
  return out;
}

std::expected<std::string, UrlError> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  // at() returns '\0' past the end, so lookahead at the last character needs no bounds check of
  // its own.
  const auto at = [&input](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto eof = [&input](std::size_t i) { return i >= input.size(); };
  const auto fail = [](std::string_view what) { return std::unexpected(host_error(what)); };

  // A leading "::" sets compress to 1 and piece_index to 1. For "::1", the 1 is stored in piece 1
  // and later moved to piece 7.
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') {
      return fail("IPv6 address starts with a single colon");
    }
    pointer += 2;
    compress = ++piece_index;
  }
  while (!eof(pointer)) {
    if (piece_index == 8) {
      return fail("IPv6 address with too many pieces");
    }
    // A colon at the start of a piece is the second colon of "::". The first colon was already
    // consumed after the previous piece.
    if (at(pointer) == ':') {
      if (compress) {
        return fail("IPv6 address with more than one ::");
      }
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0, length = 0;
    while (length < 4 && !eof(pointer) && is_hex_digit(at(pointer))) {
      value = value * 16 + url_chars::hex_value(at(pointer));
      ++pointer;
      ++length;
    }
    // A dot after hex digits means those digits begin an embedded IPv4 address. The pointer
    // rewinds over them so they are read again as decimal. The IPv4 address needs two pieces, so
    // it cannot start after piece 6.
    if (at(pointer) == '.' && !eof(pointer)) {
      if (length == 0 || piece_index > 6) {
        return fail("IPv6 address with a misplaced IPv4 part");
      }
      pointer -= length;
      unsigned numbers_seen = 0;
      while (!eof(pointer)) {
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return fail("IPv6 address with an invalid IPv4 part");
          }
        }
        if (eof(pointer) || !is_digit(at(pointer))) {
          return fail("IPv6 address with an invalid IPv4 part");
        }
        std::optional<unsigned> piece;
        while (!eof(pointer) && is_digit(at(pointer))) {
          const auto number = static_cast<unsigned>(at(pointer) - '0');
          if (!piece) {
            piece = number;
          } else if (*piece == 0) {
            return fail("IPv6 address with a leading zero in its IPv4 part");
          } else {
            piece = *piece * 10 + number;
          }
          if (*piece > 255) {
            return fail("IPv6 address with an IPv4 part above 255");
          }
          ++pointer;
        }
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + *piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
          ++piece_index;
        }
      }
      if (numbers_seen != 4) {
        return fail("IPv6 address with too few IPv4 parts");
      }
      // The inner loop runs to the end of the input, so an IPv4 part can only end the address.
      break;
    }
    if (at(pointer) == ':' && !eof(pointer)) {
      ++pointer;
      if (eof(pointer)) {
        return fail("IPv6 address ends with a colon");
      }
    } else if (!eof(pointer)) {
      return fail("IPv6 address with an invalid character");
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // Pieces read after the "::" move to the end, and the unwritten (zero) slots fill the gap. For
  // "1::2", compress is 2 and the 2 in piece 2 is swapped into piece 7.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return fail("IPv6 address with too few pieces");
  }

  // Serialise, compressing the first longest run of two or more zero pieces.
  std::optional<std::size_t> longest_start;
  // Starting at 1 means only runs of two or more zeros compress. The strict > keeps the first of
  // equal runs, so 1:0:0:1:0:0:1:1 becomes [1::1:0:0:1:1].
  std::size_t longest_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) {
      ++end;
    }
    if (end - i > longest_length) {
      longest_start = i;
      longest_length = end - i;
    }
    i = end;
  }
  std::string out = "[";
  constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 8; ++i) {
    if (longest_start && i == *longest_start) {
      // At index 0 no earlier piece wrote a trailing ':', so both colons are emitted. A run that
      // reaches the end gives forms like [1::].
      out += i == 0 ? "::" : ":";
      i += longest_length - 1;
      continue;
    }
    const std::uint16_t piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      // Leading zero digits are skipped. The shift == 0 case makes a zero piece print as "0".
      if (digit != 0 || started || shift == 0) {
        out += kHex[digit];
        started = true;
      }
    }
    if (i != 7) {
      out += ':';
    }
  }
  out += ']';
  return out;
}

std::expected<std::string, UrlError> parse_opaque_host(std::string_view input) {
  for (const char c : input) {
    if (url_chars::is_forbidden_host_code_point(c)) {
      return std::unexpected(host_error("forbidden code point in host"));
    }
  }
  // The c0_control set encodes control bytes and every byte from 0x7F up, and passes all other
  // characters through.
  return percent_encode(input, PercentEncodeSet::c0_control);
}

}  // namespace

std::expected<std::string, UrlError> parse(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    // The host must end with ']' as well as start with '['. The brackets are stripped before the
    // address is parsed.
    if (input.back() != ']' || input.size() < 2) {
      return std::unexpected(host_error("unclosed IPv6 address"));
    }
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (is_opaque) {
    return parse_opaque_host(input);
  }
  // Hosts are percent-decoded only when they contain '%'. Otherwise the input view goes straight
  // to domain_to_ascii without a copy.
  const bool has_escape = input.find('%') != std::string_view::npos;
  const std::string decoded = has_escape ? percent_decode(input) : std::string();
  std::expected<std::string, UrlError> ascii = domain_to_ascii(has_escape ? decoded : input, false);
  if (!ascii) {
    return ascii;
  }
  // Forbidden code points are checked on the ASCII result, after mapping and Punycode conversion,
  // not on the raw input.
  for (const char c : *ascii) {
    if (url_chars::is_forbidden_domain_code_point(c)) {
      return std::unexpected(host_error("forbidden code point in domain"));
    }
  }
  if (ends_in_a_number(*ascii)) {
    return parse_ipv4(*ascii);
  }
  return ascii;
}

}  // namespace corvel::url_host
