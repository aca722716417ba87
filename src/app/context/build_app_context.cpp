/*
 * Turns the product settings into the shell's AppContext. The production URL text becomes the main
 * window's URL, the build URLs and the host the bridge grants cover. The version text becomes a
 * SemVer, and packaging is fixed. Any invalid setting throws ContextCreationError through fail
 * before a context is returned.
 */
#include "app/context/build_app_context.hpp"

#include <array>
#include <string>
#include <utility>

#include "app/capabilities/capabilities.hpp"
#include "corvel/default_window_icon.hpp"
#include "app/context/main_window.hpp"

namespace corvel::app {
namespace {

constexpr std::array<std::string_view, 5> icon_files = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico",
};

[[noreturn]] void fail(std::string message) { throw ContextCreationError(message); }

// Each use of the URL setting gets its own parse of the text.
Url parse_app_url(std::string_view text) {
  auto url = Url::parse(text);
  if (!url) fail("invalid production web application URL \"" + std::string(text) + "\": " + url.error().message);
  // A hostless URL is refused because the bridge grants are built from its hostname.
  if (!url->has_host()) fail("the production web application URL \"" + std::string(text) + "\" names no host");
  return std::move(*url);
}

shell::PackagingSettings packaging_settings() {
  shell::PackagingSettings packaging;
  packaging.active = true;
  packaging.icons.assign(icon_files.begin(), icon_files.end());
  packaging.windows.webview_install = {shell::WebViewInstallMode::download_bootstrapper, true};
  packaging.windows.allow_downgrades = true;
  return packaging;
}

shell::AccessAuthority access_authority(const Url& app_url) {
  // Resolution checks the main window's grants against the built-in module manifests. A set that
  // cannot be resolved stops start-up through fail.
  const shell::GrantDeclaration grants[] = {capabilities::main_window_grants(app_url.hostname())};
  auto authority = shell::AccessAuthority::resolve(shell::builtin_manifests(), grants);
  if (!authority) fail("the page bridge's permission set cannot be built: " + authority.error());
  return std::move(*authority);
}

}  // namespace

shell::AppContext build_app_context(shell::AssetSet assets) { return build_app_context(ProductSettings{}, assets); }

shell::AppContext build_app_context(const ProductSettings& settings, shell::AssetSet assets) {
  Url window_url = parse_app_url(settings.app_url);
  // Three parses of one text give three Urls, each moved to its own place. frontend_url must stay
  // intact until access_authority has read its hostname, and that happens before the return moves
  // it into .build.
  Url frontend_url = parse_app_url(settings.app_url);
  Url development_url = parse_app_url(settings.app_url);

  auto version = SemVer::parse(settings.version);
  if (!version) fail("invalid version \"" + std::string(settings.version) + "\": " + version.error());

  std::vector<shell::WindowConfig> windows;
  windows.push_back(main_window_config(settings.product_name, std::move(window_url)));
  shell::AccessAuthority access = access_authority(frontend_url);

  return shell::AppContext{
      .identity = {std::string(settings.product_name), std::string(settings.version), std::string(settings.identifier)},
      .windows = std::move(windows),
      .security = {},
      .tray_icon = std::nullopt,
      .publish_script_api_global = false,
      .build = {std::move(frontend_url), std::move(development_url)},
      .packaging = packaging_settings(),
      .plugins = {},
      .package = {std::string(settings.product_name), std::move(*version), std::string(settings.authors),
                  std::string(settings.description), std::string(settings.package_name)},
      .extra_page_scripts = {},
      .default_window_icon =
          shell::RgbaImage{default_window_icon_pixels(), default_window_icon_width, default_window_icon_height},
      .app_icon = std::nullopt,
      .access = std::move(access),
      .assets = assets,
  };
}

}  // namespace corvel::app
