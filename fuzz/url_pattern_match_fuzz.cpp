// A pattern and a URL split from the input at the first NUL byte (the URL is
// the whole input when there is none, with a fixed pattern): compiling may
// fail, matching must not crash, hang or leak, and test must agree with exec.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corvel/url.hpp"
#include "corvel/url_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view pattern_text =
      split == std::string_view::npos ? std::string_view("https://*.example{/:a}*/:b(\\d+)?*") : input.substr(0, split);
  const std::string_view url = split == std::string_view::npos ? input : input.substr(split + 1);
  const auto pattern = corvel::UrlPattern::compile(pattern_text, "https://base.example/");
  if (!pattern) return 0;
  const bool tested = pattern->test(url, "https://base.example/");
  const bool executed = pattern->exec(url, "https://base.example/").has_value();
  if (tested != executed) std::abort();
  if (const auto parsed = corvel::Url::parse(url, "https://base.example/")) {
    if (pattern->test(*parsed) != tested) std::abort();
  }
  corvel::UrlPatternInit init;
  init.pathname = std::string(url);
  init.search = std::string(pattern_text);
  (void)pattern->exec(init);
  return 0;
}
