#include <array>

#include "corvel/shell/assets.hpp"

#include "asset_path.hpp"

namespace corvel::shell {

std::expected<ResolvedAsset, std::string> resolve_asset_request(const AssetSet& assets, std::string_view request_path) {
  const std::string path{detail::relative_asset_path(request_path)};
  // "/docs/" looks for "docs/index.html", not "docs//index.html".
  const std::string index_separator = path.empty() || path.ends_with('/') ? "" : "/";

  const std::array<std::string, 4> candidates{
      path,
      path + ".html",
      path + index_separator + "index.html",
      "index.html",
  };
  for (const auto& candidate : candidates) {
    if (const auto bytes = assets.get(candidate)) {
      return ResolvedAsset{candidate, *bytes};
    }
  }
  return std::unexpected("asset not found: " + std::string{request_path});
}

}  // namespace corvel::shell
