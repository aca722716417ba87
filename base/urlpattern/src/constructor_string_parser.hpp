#pragma once
// Splits a constructor string ("https://*.example/:id?q=*#top") into one
// pattern string per component, following the URL Pattern Standard's
// constructor string parser.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "corvel/url_pattern.hpp"

namespace corvel::url_pattern_detail {

// Whether a protocol pattern string matches one of the special schemes
// (compiling it may fail).
using ProtocolIsSpecial = std::function<std::expected<bool, std::string>(std::string_view protocol_pattern)>;

std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view input,
                                                                    const ProtocolIsSpecial& protocol_is_special);

}  // namespace corvel::url_pattern_detail
