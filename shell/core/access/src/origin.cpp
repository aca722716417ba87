// Whether a page counts as one of the application's own (local) pages.

#include <algorithm>

#include "corvel/shell/access.hpp"

namespace corvel::shell {
namespace {

constexpr std::string_view localhost_suffix = ".localhost";

// The internal origin uses https for pages that use https and http for the
// rest, on the scheme's own port: a page can only be on it under one of the
// two web schemes and without a port of its own. Any other port of a
// ".localhost" name is some other local server's, which the engine reaches
// over the loopback interface, and none of the shell's.
bool on_internal_scheme_and_port(const Url& url) {
  return (url.scheme() == "https" || url.scheme() == "http") && !url.port_number();
}

bool same_scheme_host_port(const Url& a, const Url& b) {
  return a.scheme() == b.scheme() && a.has_host() && b.has_host() && a.hostname() == b.hostname() &&
         a.port_number() == b.port_number();
}

bool is_registered_scheme_host(std::string_view host, const std::vector<std::string>& schemes) {
  if (!host.ends_with(localhost_suffix)) return false;
  host.remove_suffix(localhost_suffix.size());
  return std::ranges::find(schemes, host) != schemes.end();
}

}  // namespace

RequestOrigin classify_origin(Url page_url, const OriginRules& rules) {
  const bool internal_scheme = on_internal_scheme_and_port(page_url);
  const std::string_view host = page_url.hostname();
  const bool local = (internal_scheme && host == internal_host) ||
                     (rules.frontend_url && same_scheme_host_port(page_url, *rules.frontend_url)) ||
                     (internal_scheme && is_registered_scheme_host(host, rules.registered_schemes));
  // Without a frontend URL the frontend is the internal origin, which the
  // first test already covers.
  if (local) return RequestOrigin::local();
  return RequestOrigin::remote(std::move(page_url));
}

}  // namespace corvel::shell
