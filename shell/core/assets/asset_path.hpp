#pragma once

#include <string_view>

namespace corvel::shell::detail {

// Asset keys are relative: "/docs/a.html" and "docs/a.html" name one file.
constexpr std::string_view relative_asset_path(std::string_view path) noexcept {
  const auto first = path.find_first_not_of('/');
  return first == std::string_view::npos ? std::string_view{} : path.substr(first);
}

}  // namespace corvel::shell::detail
