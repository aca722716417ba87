#include "webview2/loader_settings.hpp"

#include <optional>
#include <string_view>

namespace corvel::webview2 {
namespace {

const std::wstring policy_root = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

enum class Wildcard { allowed, refused };

// The value of one policy for this process, or nothing.
std::optional<std::wstring> policy(const LoaderSystem& system, const std::wstring& name, Wildcard wildcard) {
  std::vector<std::wstring> ids = system.application_ids();
  if (wildcard == Wildcard::allowed) ids.emplace_back(L"*");
  for (const RegistryRoot root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
    for (const std::wstring& id : ids) {
      auto value = system.registry_text(root, RegistryView::native, policy_root + name, id);
      if (value && !value->empty()) return value;
    }
  }
  return std::nullopt;
}

struct Override {
  const wchar_t* variable;
  const wchar_t* policy;
};

std::optional<std::wstring> first_override(const LoaderSystem& system, std::initializer_list<Override> sources,
                                           Wildcard wildcard = Wildcard::allowed) {
  // Every variable of the setting comes before every policy of it.
  for (const Override& source : sources) {
    if (auto value = system.environment_variable(source.variable)) return value;
  }
  for (const Override& source : sources) {
    if (auto value = policy(system, source.policy, wildcard)) return value;
  }
  return std::nullopt;
}

std::wstring_view trim_blanks(std::wstring_view text) {
  const auto first = text.find_first_not_of(L" \t");
  if (first == std::wstring_view::npos) return {};
  const auto last = text.find_last_not_of(L" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::uint32_t parse_release_channels(const std::wstring& text) {
  std::uint32_t channels = 0;
  std::wstring_view rest = text;
  while (true) {
    const auto comma = rest.find(L',');
    const std::wstring_view entry = trim_blanks(rest.substr(0, comma));
    if (entry == L"1") {
      channels |= release_channel_beta;
    } else if (entry == L"2") {
      channels |= release_channel_dev;
    } else if (entry == L"3") {
      channels |= release_channel_canary;
    } else {
      channels |= release_channel_stable;
    }
    if (comma == std::wstring_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return channels;
}

LoaderSettings apply_overrides(LoaderSettings host, const LoaderSystem& system) {
  LoaderSettings settings = std::move(host);
  if (auto folder = first_override(system, {{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"BrowserExecutableFolder"}})) {
    settings.browser_executable_folder = std::move(*folder);
  }
  // A user data folder is never set for every application at once.
  if (auto folder = first_override(system, {{L"WEBVIEW2_USER_DATA_FOLDER", L"UserDataFolder"}}, Wildcard::refused)) {
    settings.user_data_folder = std::move(*folder);
  }
  if (auto arguments =
          first_override(system, {{L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"AdditionalBrowserArguments"}})) {
    if (!settings.additional_browser_arguments.empty()) settings.additional_browser_arguments += L' ';
    settings.additional_browser_arguments += *arguments;
  }
  // The search direction has a current and a legacy name; the current one
  // wins where both are set at the same level.
  if (auto kind = first_override(system, {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"ChannelSearchKind"},
                                          {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"ReleaseChannelPreference"}})) {
    settings.channel_search_kind =
        trim_blanks(*kind) == L"1" ? ChannelSearchKind::least_stable : ChannelSearchKind::most_stable;
  }
  if (auto channels = first_override(system, {{L"WEBVIEW2_RELEASE_CHANNELS", L"ReleaseChannels"}})) {
    settings.release_channels = parse_release_channels(*channels);
  }
  return settings;
}

}  // namespace corvel::webview2
