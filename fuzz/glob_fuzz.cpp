// Label patterns from arbitrary text, matched against arbitrary labels.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "corvel/glob.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input{reinterpret_cast<const char*>(data), size};
  const std::size_t split = input.find('\n');
  const std::string_view pattern = input.substr(0, split);
  const std::string_view label = split == std::string_view::npos ? input : input.substr(split + 1);
  if (const auto glob = corvel::LabelGlob::compile(pattern)) {
    (void)glob->matches(label);
    // A pattern without wildcard characters matches exactly itself.
    if (pattern.find_first_of("*?[\\") == std::string_view::npos && !glob->matches(pattern)) __builtin_trap();
  }
  return 0;
}
