#include "corvel/shell/assets.hpp"

#include "asset_path.hpp"

namespace corvel::shell {

std::optional<AssetBytes> AssetSet::get(std::string_view path) const noexcept {
  if (const auto* bytes = files_.find(detail::relative_asset_path(path))) {
    return *bytes;
  }
  return std::nullopt;
}

std::vector<CspHash> AssetSet::csp_hashes(std::string_view path) const {
  std::vector<CspHash> hashes;
  for (const auto& entry : global_csp_hashes_.entries()) {
    hashes.push_back({entry.value, entry.key});
  }
  if (const auto* own = page_csp_hashes_.find(detail::relative_asset_path(path))) {
    hashes.insert(hashes.end(), own->begin(), own->end());
  }
  return hashes;
}

}  // namespace corvel::shell
