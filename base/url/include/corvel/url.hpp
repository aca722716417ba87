#pragma once
// URLs as the WHATWG URL Standard defines them: the basic URL parser (with a
// base URL and with state overrides), host parsing, serialisation and the
// setters of the URL API. Hosts go through UTS #46 with the URL Standard's
// flags. Input is treated as hostile: parsing never throws, never recurses
// and runs in time linear in the input.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

struct UrlError {
  std::string message;
};

// The states the basic URL parser can be started in when it runs on an
// existing URL record (the URL Standard's "state override").
enum class UrlState {
  scheme_start,
  host,
  hostname,
  port,
  path_start,
  opaque_path,
  query,
  fragment,
};

// A URL record. Parse one with Url::parse; a default-constructed Url is the
// empty record (empty scheme, no host, empty path) that the URL Pattern
// canonicalisation steps start from.
class Url {
 public:
  Url() = default;

  // Parses `input` against an optional base URL. Failure is an error value,
  // never an exception.
  static std::expected<Url, UrlError> parse(std::string_view input, const Url* base = nullptr);
  // Parses `base` first; an unparseable base is an error.
  static std::expected<Url, UrlError> parse(std::string_view input, std::string_view base);

  // Getters of the URL API.
  std::string href() const;
  std::string origin() const;    // serialised origin, "null" when opaque
  std::string protocol() const;  // scheme + ":", e.g. "https:"
  std::string_view username() const { return username_; }
  std::string_view password() const { return password_; }
  std::string host() const;           // hostname, plus ":" and port when there is one
  std::string_view hostname() const;  // serialised host ("[::1]" for IPv6), "" when null
  std::string port() const;           // "" or decimal digits
  std::string_view pathname() const { return path_; }
  std::string search() const;  // "" or "?" + query (an empty query gives "")
  std::string hash() const;    // "" or "#" + fragment (an empty fragment gives "")

  // Record fields beyond the URL API.
  std::string_view scheme() const { return scheme_; }
  std::optional<std::uint16_t> port_number() const { return port_; }
  // The port, or the scheme's default port when the URL has none.
  std::optional<std::uint16_t> effective_port() const;
  bool has_host() const { return host_.has_value(); }
  std::optional<std::string_view> query() const;     // null differs from ""
  std::optional<std::string_view> fragment() const;  // null differs from ""
  bool is_special() const { return special_; }
  bool has_opaque_path() const { return opaque_path_; }
  bool has_credentials() const { return !username_.empty() || !password_.empty(); }
  // Tuple origins with equal scheme, host and port; opaque origins are never
  // the same origin as anything.
  bool is_same_origin(const Url& other) const;
  // The URL Standard's URL equivalence: href equality, optionally ignoring
  // the fragment.
  bool equals(const Url& other, bool exclude_fragments = false) const;

  // Setters of the URL API. Invalid values leave the URL unchanged, as the
  // API does; set_href reports failure because the API's setter throws.
  [[nodiscard]] std::expected<void, UrlError> set_href(std::string_view value);
  void set_protocol(std::string_view value);
  void set_username(std::string_view value);
  void set_password(std::string_view value);
  void set_host(std::string_view value);
  void set_hostname(std::string_view value);
  void set_port(std::string_view value);
  void set_pathname(std::string_view value);
  void set_search(std::string_view value);
  void set_hash(std::string_view value);

  // Runs the basic URL parser on this record, starting in `state` (the URL
  // Standard's state override). The record keeps whatever the parser changed
  // even on failure, exactly as the algorithm specifies.
  [[nodiscard]] std::expected<void, UrlError> parse_with_state_override(std::string_view input, UrlState state);

  // Direct record edits, for algorithms that prepare a record before running
  // the parser with a state override (URL Pattern canonicalisation).
  void assign_scheme(std::string_view scheme);  // lowercase ASCII expected
  void assign_opaque_path(std::string_view path);
  void assign_query(std::optional<std::string_view> query);
  void assign_fragment(std::optional<std::string_view> fragment);

 private:
  friend class UrlParser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;  // serialised host
  std::optional<std::uint16_t> port_;
  // Serialised path: the opaque path itself, or "/" + segment for each
  // segment of a list path (so "" is the empty list and "/" is [""]).
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  bool special_ = false;
  bool opaque_path_ = false;
};

// Special schemes and their default ports ("file" is special without one).
bool is_special_scheme(std::string_view scheme);
std::optional<std::uint16_t> default_port(std::string_view scheme);

// The URL Standard's "domain to ASCII": UTS #46 ToASCII, non-transitional,
// CheckHyphens off, CheckBidi and CheckJoiners on, UseSTD3ASCIIRules and
// VerifyDnsLength equal to `be_strict`. `domain` is UTF-8; invalid UTF-8
// fails.
std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain, bool be_strict = false);
// The URL Standard's "domain to Unicode" (UTS #46 ToUnicode, same flags);
// errors are ignored as the standard asks, so it always gives a result.
std::string domain_to_unicode(std::string_view domain, bool be_strict = false);

// The percent-encode sets of the URL Standard.
enum class PercentEncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  form_urlencoded,  // application/x-www-form-urlencoded
};

// Whether the byte is in the set (every byte above 0x7E is in every set).
bool in_percent_encode_set(unsigned char byte, PercentEncodeSet set);
// UTF-8 percent-encodes `input` (taken as UTF-8 bytes) with `set`, appending
// to `out`. With space_as_plus, U+0020 becomes "+" (form encoding).
void append_percent_encoded(std::string& out, std::string_view input, PercentEncodeSet set, bool space_as_plus = false);
std::string percent_encode(std::string_view input, PercentEncodeSet set, bool space_as_plus = false);
// Percent-decodes bytes; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view input);

}  // namespace corvel
