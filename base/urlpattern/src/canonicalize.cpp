/*
 * Implements the pattern encoding callbacks by running each component's text through the URL
 * parser and reading the canonical component back. Most callbacks parse into a throwaway Url,
 * entering at that component's state, and return its result. Username and password use userinfo
 * percent-encoding instead. Any parse failure becomes a message naming the component and the raw
 * value. Protocol, hostname, port, pathname, opaque pathname, search and hash return an empty
 * string for empty input without parsing.
 */
#include "canonicalize.hpp"

#include "corvel/url.hpp"

namespace corvel::url_pattern_detail {
namespace {

// Builds the error text; for example ("port", "x") gives "invalid port 'x'".
std::unexpected<std::string> invalid(std::string_view component, std::string_view value) {
  return std::unexpected("invalid " + std::string(component) + " '" + std::string(value) + "'");
}

// Accepts only ASCII hex digits, as the IPv6 check below needs.
bool is_ascii_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool is_special_scheme_name(std::string_view scheme) { return is_special_scheme(scheme); }

Canonical canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // Appending "://dummy.test" makes the value the scheme of a whole URL, so the parser both
  // validates and lowercases it; "HTTPS" comes back as "https".
  auto url = Url::parse(std::string(value) + "://dummy.test");
  if (!url) return invalid("protocol", value);
  return std::string(url->scheme());
}

Canonical canonicalize_username(std::string_view value) { return percent_encode(value, PercentEncodeSet::userinfo); }

Canonical canonicalize_password(std::string_view value) { return percent_encode(value, PercentEncodeSet::userinfo); }

Canonical canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // Host patterns are canonicalised as hosts of a special URL (domain to
  // ASCII, forbidden domain code points refused), whatever the protocol.
  Url dummy;
  dummy.assign_scheme("https");
  if (!dummy.parse_with_state_override(value, UrlState::hostname)) return invalid("hostname", value);
  return std::string(dummy.hostname());
}

// Performs no parsing: it accepts only hex digits, brackets and colons, and lowercases A–F, so
// "[::AB]" becomes "[::ab]" and empty input gives an empty string.
Canonical canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value) {
    if (!is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
    result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return result;
}

Canonical canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  Url dummy;
  // With a scheme set, the parser drops that scheme's default port: under "https", "443" leaves no
  // port number and so yields "", while "8080" yields "8080".
  if (protocol) dummy.assign_scheme(*protocol);
  if (!dummy.parse_with_state_override(value, UrlState::port)) return invalid("port", value);
  const auto port = dummy.port_number();
  return port ? std::to_string(*port) : std::string();
}

Canonical canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // The URL parser gives a path a leading "/"; a piece of a pathname pattern
  // must not get one, so a throwaway "/-" goes first and is cut off again
  // (the "-" keeps a leading "." from being read as a dot segment).
  const bool leading_slash = value.front() == '/';
  std::string modified = leading_slash ? std::string() : std::string("/-");
  modified += value;
  Url dummy;
  if (!dummy.parse_with_state_override(modified, UrlState::path_start)) return invalid("pathname", value);
  std::string result(dummy.pathname());
  // Trace: "foo/./bar" becomes "/-foo/./bar", the parser yields "/-foo/bar", and erasing two
  // characters gives "foo/bar". The min covers a result shorter than two characters.
  if (!leading_slash) result.erase(0, std::min<std::size_t>(2, result.size()));
  return result;
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  Url dummy;
  // An empty opaque path puts the dummy into opaque-path mode, so the opaque_path state override
  // applies to it.
  dummy.assign_opaque_path("");
  if (!dummy.parse_with_state_override(value, UrlState::opaque_path)) return invalid("pathname", value);
  return std::string(dummy.pathname());
}

Canonical canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url dummy;
  // Starts from an empty query so the state override has a query to append to; value_or still
  // guards a null result.
  dummy.assign_query("");
  if (!dummy.parse_with_state_override(value, UrlState::query)) return invalid("search", value);
  return std::string(dummy.query().value_or(""));
}

Canonical canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url dummy;
  dummy.assign_fragment("");
  if (!dummy.parse_with_state_override(value, UrlState::fragment)) return invalid("hash", value);
  return std::string(dummy.fragment().value_or(""));
}

}  // namespace corvel::url_pattern_detail
