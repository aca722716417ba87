#pragma once
// Runtime versions: four dotted numbers, major.minor.build.patch.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvel::shell::win32::webview2 {

struct RuntimeVersion {
  std::array<std::uint32_t, 4> parts{};

  friend auto operator<=>(const RuntimeVersion&, const RuntimeVersion&) = default;
};

// "120.0.2210.55", optionally followed by a blank and a channel name
// ("120.0.2210.55 beta"), which is ignored. Anything else is no version.
std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);

std::wstring to_wstring(const RuntimeVersion& version);

// The oldest runtime whose interfaces this host calls without asking first
// (the first generally available release).
inline constexpr RuntimeVersion minimum_runtime_version{{86, 0, 616, 0}};

}  // namespace corvel::shell::win32::webview2
