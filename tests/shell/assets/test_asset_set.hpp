#pragma once
// A small asset set for the tests: a site with a root page, a page reached
// without its extension, a folder with an index and a script.

#include <array>
#include <cstdint>

#include "corvel/shell/assets.hpp"

namespace corvel::shell::testing {

inline constexpr std::array<std::uint8_t, 3> index_html{'i', 'd', 'x'};
inline constexpr std::array<std::uint8_t, 2> about_html{'a', 'b'};
inline constexpr std::array<std::uint8_t, 1> docs_index_html{'d'};
inline constexpr std::array<std::uint8_t, 4> app_js{'j', 's', '!', '\n'};
inline constexpr std::array<std::uint8_t, 1> page_raw{'p'};
inline constexpr std::array<std::uint8_t, 2> page_html{'p', 'h'};

inline constexpr auto site_files = make_perfect_hash_table(std::array<TableEntry<AssetBytes>, 6>{{
    {"index.html", index_html},
    {"about.html", about_html},
    {"docs/index.html", docs_index_html},
    {"app.js", app_js},
    {"page", page_raw},
    {"page.html", page_html},
}});

inline constexpr auto site_global_hashes = make_perfect_hash_table(std::array<TableEntry<CspHashKind>, 2>{{
    {"'sha256-global-script'", CspHashKind::script},
    {"'sha256-global-style'", CspHashKind::style},
}});

inline constexpr std::array<CspHash, 1> about_hashes{{{CspHashKind::script, "'sha256-about'"}}};
inline constexpr auto site_page_hashes = make_perfect_hash_table(std::array<TableEntry<std::span<const CspHash>>, 1>{{
    {"about.html", about_hashes},
}});

inline constexpr AssetSet site{site_files.view(), site_global_hashes.view(), site_page_hashes.view()};

}  // namespace corvel::shell::testing
