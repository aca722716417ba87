// Placeholder implementation so that dependent code links while the parser is
// being written.
#include "corvel/url.hpp"

namespace corvel {
namespace {
// Both parse overloads, set_href, parse_with_state_override and domain_to_ascii return this same
// error, so callers see one message for all of them.
UrlError not_implemented() { return UrlError{"URL parsing is not implemented yet"}; }
}  // namespace

// Input and base are ignored, and the result is always the shared error.
std::expected<Url, UrlError> Url::parse(std::string_view, const Url*) { return std::unexpected(not_implemented()); }
std::expected<Url, UrlError> Url::parse(std::string_view, std::string_view) {
  return std::unexpected(not_implemented());
}
std::string Url::href() const { return {}; }
// The origin is always the serialization "null", whatever the scheme or host.
std::string Url::origin() const { return "null"; }
// The colon is appended to the stored scheme, so "https" yields "https:".
std::string Url::protocol() const { return scheme_ + ":"; }
std::string Url::host() const { return host_.value_or(""); }
// The view points into host_, so it is valid only while this Url lives and host_ is unchanged; an
// absent host gives an empty view.
std::string_view Url::hostname() const { return host_ ? std::string_view(*host_) : std::string_view(); }
std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }
// An absent query and an empty one both give ""; only a non-empty query gets the prefix, e.g.
// "a=1" yields "?a=1". hash works the same way with '#'.
std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }
std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }
// An explicit port wins; otherwise the scheme's default applies, e.g. "https" with no port gives
// 443, and "file" gives nullopt.
std::optional<std::uint16_t> Url::effective_port() const { return port_ ? port_ : default_port(scheme_); }
std::optional<std::string_view> Url::query() const {
  return query_ ? std::optional<std::string_view>(*query_) : std::nullopt;
}
std::optional<std::string_view> Url::fragment() const {
  return fragment_ ? std::optional<std::string_view>(*fragment_) : std::nullopt;
}
// Always false, even when a Url is compared with itself.
bool Url::is_same_origin(const Url&) const { return false; }
bool Url::equals(const Url&, bool) const { return false; }
std::expected<void, UrlError> Url::set_href(std::string_view) { return std::unexpected(not_implemented()); }
// Each setter ignores its argument and leaves the record unchanged.
void Url::set_protocol(std::string_view) {}
void Url::set_username(std::string_view) {}
void Url::set_password(std::string_view) {}
void Url::set_host(std::string_view) {}
void Url::set_hostname(std::string_view) {}
void Url::set_port(std::string_view) {}
void Url::set_pathname(std::string_view) {}
void Url::set_search(std::string_view) {}
void Url::set_hash(std::string_view) {}
std::expected<void, UrlError> Url::parse_with_state_override(std::string_view, UrlState) {
  return std::unexpected(not_implemented());
}
// special_ is recomputed on each scheme assignment, so it stays in step with scheme_.
void Url::assign_scheme(std::string_view scheme) { scheme_ = scheme; special_ = is_special_scheme(scheme); }
void Url::assign_opaque_path(std::string_view path) { path_ = path; opaque_path_ = true; }
// nullopt clears the query, while an empty view keeps an empty one; query() tells them apart, but
// search() does not.
void Url::assign_query(std::optional<std::string_view> query) {
  query_ = query ? std::optional<std::string>(*query) : std::nullopt;
}
void Url::assign_fragment(std::optional<std::string_view> fragment) {
  fragment_ = fragment ? std::optional<std::string>(*fragment) : std::nullopt;
}

// The comparison is exact and case-sensitive, so "HTTP" is not special.
bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}
// "file" is special but matches no branch, so it has no default port.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}
std::expected<std::string, UrlError> domain_to_ascii(std::string_view, bool) {
  return std::unexpected(not_implemented());
}
// The domain comes back unchanged and the flag is ignored; the percent helpers below likewise copy
// input through as is.
std::string domain_to_unicode(std::string_view domain, bool) { return std::string(domain); }
bool in_percent_encode_set(unsigned char, PercentEncodeSet) { return true; }
void append_percent_encoded(std::string& out, std::string_view input, PercentEncodeSet, bool) { out += input; }
std::string percent_encode(std::string_view input, PercentEncodeSet, bool) { return std::string(input); }
std::string percent_decode(std::string_view input) { return std::string(input); }

}  // namespace corvel
