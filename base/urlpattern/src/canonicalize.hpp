#pragma once
// The URL Pattern Standard's encoding callbacks: each canonicalises one
// component's text the way the URL parser would, failing where the URL
// parser fails. The error is a message.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace corvel::url_pattern_detail {

using Canonical = std::expected<std::string, std::string>;

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
Canonical canonicalize_hostname(std::string_view value);
Canonical canonicalize_ipv6_hostname(std::string_view value);
Canonical canonicalize_port(std::string_view value, std::optional<std::string_view> protocol = std::nullopt);
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value);
Canonical canonicalize_hash(std::string_view value);

bool is_special_scheme_name(std::string_view scheme);

}  // namespace corvel::url_pattern_detail
