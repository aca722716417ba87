#pragma once
// What the host asks of the loader, and the developer and administrator
// overrides of it: the WEBVIEW2_* environment variables and the WebView2
// group policies.
//
// Precedence, for each setting on its own: an environment variable, else a
// policy (HKEY_LOCAL_MACHINE before HKEY_CURRENT_USER; within a root the
// application user model ID, then the executable's name, then "*"), else what
// the host passed. Folders replace the host's; browser arguments are appended
// to the host's. Policies that are a switch set "to 1" may be written as
// REG_DWORD numbers as well as text.
//
// WEBVIEW2_DEFAULT_BACKGROUND_COLOR, a developer's setting with no policy
// twin, is read here too; the host gives it to the web view as its default
// background. It and the script-debugger variables stay in the environment
// the runtime's processes inherit, as they are.

#include <cstdint>
#include <optional>
#include <string>

#include "win32/webview2/loader_system.hpp"

namespace corvel::shell::win32::webview2 {

enum class ChannelSearchKind { most_stable, least_stable };

// Bit set of release channels (the runtime's COREWEBVIEW2_RELEASE_CHANNELS).
enum ReleaseChannel : std::uint32_t {
  release_channel_stable = 0x1,
  release_channel_beta = 0x2,
  release_channel_dev = 0x4,
  release_channel_canary = 0x8,
  release_channels_all = 0xF,
};

struct LoaderSettings {
  std::wstring browser_executable_folder;  // empty: an installed runtime
  std::wstring user_data_folder;           // empty: the runtime's default
  std::wstring additional_browser_arguments;
  ChannelSearchKind channel_search_kind = ChannelSearchKind::most_stable;
  std::uint32_t release_channels = release_channels_all;
  std::optional<std::uint32_t> default_background_color;  // 0xAARRGGBB; alpha 0 or 255

  friend bool operator==(const LoaderSettings&, const LoaderSettings&) = default;
};

// The settings the loader goes by: the host's with every override applied.
LoaderSettings apply_overrides(LoaderSettings host, const LoaderSystem& system);

// "0,2" style channel lists (0 stable, 1 beta, 2 dev, 3 canary; blanks around
// an entry are allowed; an entry that is none of these counts as stable).
std::uint32_t parse_release_channels(const std::wstring& text);

// Hexadecimal AARRGGBB with an optional "0x"; fewer than eight digits leave
// the alpha 0 (transparent). Nothing for other text, and for a colour that is
// neither opaque nor transparent, which the web view refuses.
std::optional<std::uint32_t> parse_background_color(const std::wstring& text);

}  // namespace corvel::shell::win32::webview2
