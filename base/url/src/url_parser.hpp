#pragma once
// The basic URL parser of the WHATWG URL Standard.

#include <expected>
#include <optional>
#include <string_view>

#include "corvel/url.hpp"

namespace corvel {

class UrlParser {
 public:
  // Runs the parser over `input` into `url` (a fresh record unless
  // `state_override` is given). On failure `url` may be partly changed, as
  // the algorithm specifies for state overrides.
  static std::expected<void, UrlError> run(std::string_view input, const Url* base, Url& url,
                                           std::optional<UrlState> state_override);

 private:
  class Machine;
};

}  // namespace corvel
