// Whether a page counts as one of the application's own (local) pages.

#include <algorithm>

#include "corvel/shell/access.hpp"

namespace corvel::shell {
namespace {

// Ports compare as the parser keeps them: a web scheme's default port is
// dropped, so "https://h:443" and "https://h" are one origin, while any other
// port is some other server's.
bool same_scheme_host_port(const Url& a, const Url& b) {
  return a.scheme() == b.scheme() && a.has_host() && b.has_host() && a.hostname() == b.hostname() &&
         a.port_number() == b.port_number();
}

}  // namespace

RequestOrigin classify_origin(Url page_url, const OriginRules& rules) {
  const auto same_as_page = [&page_url](const Url& origin) { return same_scheme_host_port(page_url, origin); };
  // Without a frontend URL the frontend is the internal origin, which the
  // served origins already hold.
  const bool local = std::ranges::any_of(rules.served_origins, same_as_page) ||
                     (rules.frontend_url && same_as_page(*rules.frontend_url));
  if (local) return RequestOrigin::local();
  return RequestOrigin::remote(std::move(page_url));
}

}  // namespace corvel::shell
