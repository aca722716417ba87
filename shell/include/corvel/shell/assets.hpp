#pragma once
// The asset set: the local page content the shell can serve from its
// internal origin, built into the program as three compile-time tables.
//
// This program's pages come from a remote URL, so its set is empty
// (a default-constructed AssetSet); the tables exist so that the request
// path of the internal origin has one fixed shape.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/shell/perfect_hash_table.hpp"

namespace corvel::shell {

using AssetBytes = std::span<const std::uint8_t>;

enum class CspHashKind { script, style };

// One content-security-policy source hash, e.g. "'sha256-…'", and the
// directive it belongs to.
struct CspHash {
  CspHashKind kind = CspHashKind::script;
  std::string_view value;

  friend bool operator==(const CspHash&, const CspHash&) = default;
};

class AssetSet {
 public:
  // Relative path (no leading slash) -> file bytes.
  using FileTable = PerfectHashView<AssetBytes>;
  // Hash text -> its directive; added to every HTML page.
  using GlobalCspTable = PerfectHashView<CspHashKind>;
  // HTML page path -> the hashes of that page only.
  using PageCspTable = PerfectHashView<std::span<const CspHash>>;

  // The empty set: no files, no hashes.
  constexpr AssetSet() noexcept = default;
  constexpr AssetSet(FileTable files, GlobalCspTable global_csp_hashes, PageCspTable page_csp_hashes) noexcept
      : files_(files), global_csp_hashes_(global_csp_hashes), page_csp_hashes_(page_csp_hashes) {}

  // Called once when the application starts; a set of constant tables has
  // nothing to prepare.
  void setup() const noexcept {}

  // The bytes of the file at `path`; a leading "/" is ignored.
  std::optional<AssetBytes> get(std::string_view path) const noexcept;

  // Every file of the set.
  std::span<const TableEntry<AssetBytes>> files() const noexcept { return files_.entries(); }

  // The hashes that the content security policy of the HTML page at `path`
  // must allow: those of every page, then the page's own.
  std::vector<CspHash> csp_hashes(std::string_view path) const;

 private:
  FileTable files_;
  GlobalCspTable global_csp_hashes_;
  PageCspTable page_csp_hashes_;
};

// A file found for a request to the internal origin, and the path it was
// found under (it tells the content type).
struct ResolvedAsset {
  std::string path;
  AssetBytes bytes;
};

// Answers a request to the shell's internal origin. `request_path` is the
// path of the request URL ("/", "/settings"). Tried in order: the path, the
// path + ".html", the path + "/index.html", then "index.html". When none is in
// the set the error is "asset not found: " followed by `request_path`.
[[nodiscard]] std::expected<ResolvedAsset, std::string> resolve_asset_request(const AssetSet& assets,
                                                                              std::string_view request_path);

}  // namespace corvel::shell
