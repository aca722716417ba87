#pragma once
// "Process a URLPatternInit": fills a structured input from its base URL and
// canonicalises it. For a pattern the component texts stay pattern strings;
// for a URL to match they are canonicalised as URL components.

#include <expected>
#include <string>

#include "corvel/url_pattern.hpp"

namespace corvel::url_pattern_detail {

enum class InitKind { pattern, url };

std::expected<UrlPatternInit, std::string> process_init(const UrlPatternInit& init, InitKind kind);

}  // namespace corvel::url_pattern_detail
