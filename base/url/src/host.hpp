#pragma once
// The URL Standard's host parser and host serialisation.

#include <expected>
#include <string>
#include <string_view>

#include "corvel/url.hpp"

namespace corvel::url_host {

// Parses `input` as a host and returns it serialised: a domain, a dotted
// IPv4 address, a bracketed IPv6 address or an opaque host (is_opaque: the
// URL's scheme is not special).
std::expected<std::string, UrlError> parse(std::string_view input, bool is_opaque);

}  // namespace corvel::url_host
