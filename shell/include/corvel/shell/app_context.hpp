#pragma once
// The application context: the fixed description of the application that the
// shell runs. The program builds it once at start and hands it to the shell
// by value; nothing changes it afterwards.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "corvel/semver.hpp"
#include "corvel/shell/access.hpp"
#include "corvel/shell/assets.hpp"
#include "corvel/shell/window_config.hpp"
#include "corvel/url.hpp"

namespace corvel::shell {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-domain; names the web view data folder
};

// Serving local files to pages through the shell's asset scheme.
struct AssetProtocolSettings {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
};

// How pages reach the page bridge: directly, or through an intermediate
// sandboxed frame that forwards their messages.
enum class BridgePattern : std::uint8_t { direct, isolated };

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> development_content_security_policy;
  std::optional<std::map<std::string, std::string>> extra_response_headers;
  std::vector<std::string> capabilities;  // names of extra grant declarations
  bool keep_asset_csp_unchanged = false;  // opt-out of the shell's CSP additions
  AssetProtocolSettings asset_protocol;
  BridgePattern bridge_pattern = BridgePattern::direct;
  bool freeze_prototype = false;
};

struct TrayIconSettings {
  std::string id;
  std::string icon_path;
  std::optional<std::string> tooltip;
};

struct BuildSettings {
  // Where the application's pages live. Not set when the frontend is the
  // shell's own asset set, served from the internal origin.
  std::optional<Url> frontend_url;
  // Where a development build loads its pages from; the running shell never
  // reads it.
  std::optional<Url> development_url;
};

// How the Windows installer gets the web-view runtime onto the machine.
enum class WebViewInstallMode : std::uint8_t { skip, download_bootstrapper, embed_bootstrapper, offline_installer };

struct WebViewInstall {
  WebViewInstallMode mode = WebViewInstallMode::download_bootstrapper;
  bool silent = true;
};

struct WindowsInstallerSettings {
  WebViewInstall webview_install;
  bool allow_downgrades = true;
  std::optional<std::string> certificate_thumbprint;
  std::optional<std::string> digest_algorithm;
  std::optional<std::string> timestamp_url;
  std::optional<std::string> sign_command;
  std::optional<std::string> installer_template;
};

// How installers are made; the running shell does not read it.
struct PackagingSettings {
  bool active = true;
  std::vector<std::string> icons;  // in the order installers should use them
  std::optional<std::string> publisher;
  std::optional<std::string> homepage;
  std::optional<std::string> copyright;
  std::optional<std::string> category;
  std::optional<std::string> licence;
  std::optional<std::string> licence_file;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::optional<std::vector<std::string>> resources;
  std::optional<std::vector<std::string>> external_binaries;
  std::optional<std::vector<std::string>> file_associations;
  WindowsInstallerSettings windows;
};

// Plugin name -> that plugin's settings as JSON text.
using PluginSettings = std::map<std::string, std::string, std::less<>>;

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// Pixels in RGBA order, 8 bits per channel, row by row; the bytes are not
// owned (they are constants of the program).
struct RgbaImage {
  std::span<const std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct AppContext {
  AppIdentity identity;
  std::vector<WindowConfig> windows;
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  bool publish_script_api_global = false;
  BuildSettings build;
  PackagingSettings packaging;
  PluginSettings plugins;
  PackageInfo package;
  std::vector<std::string> extra_page_scripts;
  std::optional<RgbaImage> default_window_icon;
  std::optional<RgbaImage> app_icon;
  AccessAuthority access;
  AssetSet assets;
};

}  // namespace corvel::shell
