// Compiles arbitrary text as a URL pattern constructor string (and as a
// remote pattern): it may be refused, but must never crash, hang or leak. A
// pattern that compiles is matched against its own text once, to run the
// matchers on what the parsers produced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "corvel/url_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto pattern = corvel::UrlPattern::compile(text)) {
    (void)pattern->exec(text);
    (void)pattern->has_regexp_groups();
  }
  if (auto pattern =
          corvel::UrlPattern::compile(text, "https://base.example/dir/page?q#f", corvel::UrlPatternOptions{true})) {
    (void)pattern->test(text);
  }
  if (auto pattern = corvel::UrlPattern::compile_remote(text)) (void)pattern->test(text);
  return 0;
}
