#include "win32/webview2/loader_settings.hpp"

#include <optional>
#include <string_view>

namespace corvel::shell::win32::webview2 {
namespace {

const std::wstring policy_root = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

enum class Wildcard { allowed, refused };

// How a policy's value may be written. A switch set "to 1" is as often a
// REG_DWORD as the documented REG_SZ; folders, arguments and channel lists
// are text only (a number for the channels could mean an index or the
// options' bit mask).
enum class Form { text, text_or_number };

// The value of one policy for this process, or nothing.
std::optional<std::wstring> policy(const LoaderSystem& system, const std::wstring& name, Wildcard wildcard, Form form) {
  std::vector<std::wstring> ids = system.application_ids();
  if (wildcard == Wildcard::allowed) ids.emplace_back(L"*");
  for (const RegistryRoot root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
    for (const std::wstring& id : ids) {
      auto value = system.registry_text(root, RegistryView::native, policy_root + name, id);
      if (value && !value->empty()) return value;
      if (form == Form::text_or_number) {
        if (const auto number = system.registry_number(root, RegistryView::native, policy_root + name, id)) {
          return std::to_wstring(*number);
        }
      }
    }
  }
  return std::nullopt;
}

struct Override {
  const wchar_t* variable;
  const wchar_t* policy;
};

std::optional<std::wstring> first_override(const LoaderSystem& system, std::initializer_list<Override> sources,
                                           Wildcard wildcard = Wildcard::allowed, Form form = Form::text) {
  // Every variable of the setting comes before every policy of it.
  for (const Override& source : sources) {
    if (auto value = system.environment_variable(source.variable)) return value;
  }
  for (const Override& source : sources) {
    if (auto value = policy(system, source.policy, wildcard, form)) return value;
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

std::optional<std::uint32_t> parse_background_color(const std::wstring& text) {
  std::wstring_view digits = text;
  if (digits.starts_with(L"0x") || digits.starts_with(L"0X")) digits.remove_prefix(2);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t color = 0;
  for (const wchar_t c : digits) {
    std::uint32_t value = 0;
    if (c >= L'0' && c <= L'9') {
      value = c - L'0';
    } else if (c >= L'a' && c <= L'f') {
      value = c - L'a' + 10;
    } else if (c >= L'A' && c <= L'F') {
      value = c - L'A' + 10;
    } else {
      return std::nullopt;
    }
    color = color << 4 | value;
  }
  const std::uint32_t alpha = color >> 24;
  if (alpha != 0 && alpha != 0xFF) return std::nullopt;
  return color;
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
  if (auto kind = first_override(system,
                                 {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"ChannelSearchKind"},
                                  {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"ReleaseChannelPreference"}},
                                 Wildcard::allowed, Form::text_or_number)) {
    settings.channel_search_kind =
        trim_blanks(*kind) == L"1" ? ChannelSearchKind::least_stable : ChannelSearchKind::most_stable;
  }
  if (auto channels = first_override(system, {{L"WEBVIEW2_RELEASE_CHANNELS", L"ReleaseChannels"}})) {
    settings.release_channels = parse_release_channels(*channels);
  }
  if (const auto color = system.environment_variable(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR")) {
    settings.default_background_color = parse_background_color(*color);
  }
  return settings;
}

}  // namespace corvel::shell::win32::webview2
