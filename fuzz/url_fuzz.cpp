// URLs from arbitrary bytes: parsed alone and against a base; every URL that
// parses must serialise to an href that parses back to the same href, and
// the setters must keep that true.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "corvel/url.hpp"

namespace {

void check_idempotent(const corvel::Url& url) {
  const std::string href = url.href();
  const auto again = corvel::Url::parse(href);
  if (!again || again->href() != href) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input{reinterpret_cast<const char*>(data), size};

  if (const auto url = corvel::Url::parse(input)) {
    check_idempotent(*url);
    (void)url->origin();
  }

  // The first line is the base when the input has two lines.
  const std::size_t split = input.find('\n');
  if (split != std::string_view::npos) {
    const std::string_view base_text = input.substr(0, split);
    const std::string_view relative = input.substr(split + 1);
    if (const auto base = corvel::Url::parse(base_text)) {
      if (const auto url = corvel::Url::parse(relative, &*base)) {
        check_idempotent(*url);
        // Each setter on a copy, with the relative text as its value.
        for (int setter = 0; setter < 9; ++setter) {
          corvel::Url copy = *url;
          switch (setter) {
            case 0:
              copy.set_protocol(relative);
              break;
            case 1:
              copy.set_username(relative);
              break;
            case 2:
              copy.set_password(relative);
              break;
            case 3:
              copy.set_host(relative);
              break;
            case 4:
              copy.set_hostname(relative);
              break;
            case 5:
              copy.set_port(relative);
              break;
            case 6:
              copy.set_pathname(relative);
              break;
            case 7:
              copy.set_search(relative);
              break;
            default:
              copy.set_hash(relative);
              break;
          }
          check_idempotent(copy);
        }
      }
    }
  }

  (void)corvel::domain_to_ascii(input);
  (void)corvel::domain_to_unicode(input);
  return 0;
}
