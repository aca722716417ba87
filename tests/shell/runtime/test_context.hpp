/*
 * Builds a full AppContext for the shell tests, with two small helpers: one pulls the page token
 * out of a document-start script, the other parses a URL that must be valid. make_test_context
 * relies on parse_url and default_authority, and both throw on failure. A bad URL or a grant that
 * cannot be resolved therefore stops the test during setup rather than producing a partly filled
 * context.
 */
#pragma once
// An application context like the program's: one window "main" on
// https://app.example.test/, which is also the frontend location, and the
// default permissions granted to "main" for local pages and for that host.

#include <array>
#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>

#include "corvel/shell/app_context.hpp"

namespace corvel::shell::testing {

inline constexpr std::string_view app_url = "https://app.example.test/";

// The page token in a document-start script.
inline std::string token_in(const std::string& script) {
  std::smatch match;
  // Matches only a compact `"token":"…"` field holding exactly 32 lowercase hex digits; spaces
  // around the colon, uppercase digits or another length give an empty string.
  const std::regex token_field("\"token\":\"([0-9a-f]{32})\"");
  return std::regex_search(script, match, token_field) ? match[1].str() : std::string{};
}

inline Url parse_url(std::string_view text) {
  auto url = Url::parse(text);
  if (!url) {
    throw std::invalid_argument("bad test URL");
  }
  return *url;
}

inline AccessAuthority default_authority() {
  const GrantDeclaration grants[] = {{
      .permissions = {"core:default"},
      .window_patterns = {"main"},
      .webview_patterns = {},
      .local_pages = true,
      .remote_urls = {"https://app.example.test/*", "https://www.app.example.test/*"},
  }};
  // Resolving the grants against the built-in manifests can fail, and the error text is then
  // thrown.
  auto authority = AccessAuthority::resolve(builtin_manifests(), grants);
  if (!authority) {
    throw std::runtime_error(authority.error());
  }
  return std::move(*authority);
}

// Sixteen zero bytes are four bytes for each of the 2 × 2 pixels given to RgbaImage below.
inline const std::array<std::uint8_t, 16> icon_pixels{};

inline AppContext make_test_context() {
  WindowConfig main;
  main.label = "main";
  main.url = parse_url(app_url);
  main.title = "Corvel Dirore";
  WindowConfig tools;
  tools.label = "tools";
  // The second window is declared but not opened at startup.
  tools.create = false;
  return AppContext{
      .identity = {"Corvel Dirore", "0.1.0", "vud.izuvozudezir.ovazeru"},
      .windows = {main, tools},
      .security = {},
      .tray_icon = std::nullopt,
      .publish_script_api_global = false,
      .build = {parse_url(app_url), parse_url(app_url)},
      .packaging = {},
      .plugins = {},
      .package = {"Corvel Dirore", *SemVer::parse("0.1.0"), "Corvel Dirore", "", "corvel-dirore-desktop"},
      .extra_page_scripts = {},
      .default_window_icon = RgbaImage{icon_pixels, 2, 2},
      .app_icon = std::nullopt,
      .access = default_authority(),
      .assets = {},
  };
}

}  // namespace corvel::shell::testing
