#include "win32/webview2/runtime_search.hpp"

#include <algorithm>
#include <array>
#include <cwctype>
#include <vector>

namespace corvel::shell::win32::webview2 {
namespace {

constexpr HRESULT not_found = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT not_supported = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);

struct Channel {
  std::uint32_t bit;
  const wchar_t* updater_app_id;
};

// The updater's application IDs, most stable first: the WebView2 Runtime
// itself, then Edge Beta, Dev and Canary. Whether the Edge channels keep
// their client DLL under the same EBWebView sub-path as the runtime is not
// confirmed by Microsoft; their documented search order includes them, so we
// look there the same way.
constexpr std::array<Channel, 4> channels{{
    {release_channel_stable, L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"},
    {release_channel_beta, L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"},
    {release_channel_dev, L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"},
    {release_channel_canary, L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}"},
}};

struct Install {
  RegistryRoot root;
  RegistryView view;
};

// Machine-wide installs before per-user ones. The updater is a 32-bit
// program, so its machine-wide keys live in the 32-bit view.
constexpr std::array<Install, 2> installs{{
    {RegistryRoot::local_machine, RegistryView::wow64_32},
    {RegistryRoot::current_user, RegistryView::native},
}};

// Rooted (\\server\share, \folder) or with a drive (C:\folder).
bool is_absolute(const std::wstring& path) {
  if (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) return true;
  return path.size() >= 2 && std::iswalpha(path[0]) && path[1] == L':';
}

std::wstring join(std::wstring folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder + name;
}

std::wstring lowercase_with_backslashes(std::wstring text) {
  for (wchar_t& c : text) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring last_component(std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  const auto slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? folder : folder.substr(slash + 1);
}

bool old_enough(const std::optional<RuntimeVersion>& version) { return version && *version >= minimum_runtime_version; }

std::expected<RuntimeChoice, HRESULT> fixed_runtime(const std::wstring& folder, const LoaderSystem& system) {
  const std::wstring resolved = resolve_against_executable(folder, system);
  // An Edge browser installation is not a runtime.
  if (lowercase_with_backslashes(resolved).find(L"\\edge\\application\\") != std::wstring::npos) {
    return std::unexpected(not_supported);
  }
  RuntimeChoice choice{join(resolved, client_dll_subpath), RuntimeKind::fixed_version, std::nullopt};
  if (!system.file_exists(choice.client_dll)) return std::unexpected(not_found);
  // How the public loader learns a fixed runtime's version is not documented;
  // the client DLL's file version is the runtime's. A DLL without a version
  // resource is taken as it is: the host chose this folder on purpose.
  if (const auto text = system.file_version(choice.client_dll)) {
    choice.version = parse_runtime_version(*text);
    if (choice.version && *choice.version < minimum_runtime_version) return std::unexpected(not_found);
  }
  return choice;
}

std::optional<RuntimeChoice> installed_runtime(const Channel& channel, const Install& install,
                                               const LoaderSystem& system) {
  const std::wstring app_id = channel.updater_app_id;
  // Installed when the updater records a real version for it.
  const auto pv =
      system.registry_text(install.root, install.view, L"Software\\Microsoft\\EdgeUpdate\\Clients\\" + app_id, L"pv");
  if (!pv || pv->empty() || *pv == L"0.0.0.0") return std::nullopt;
  // The version folder; its name is the version in it.
  const auto folder = system.registry_text(install.root, install.view,
                                           L"Software\\Microsoft\\EdgeUpdate\\ClientState\\" + app_id, L"EBWebView");
  if (!folder || folder->empty()) return std::nullopt;
  auto version = parse_runtime_version(last_component(*folder));
  if (!version) version = parse_runtime_version(*pv);
  if (!old_enough(version)) return std::nullopt;
  RuntimeChoice choice{join(*folder, client_dll_subpath), RuntimeKind::evergreen, version};
  if (!system.file_exists(choice.client_dll)) return std::nullopt;
  return choice;
}

}  // namespace

std::wstring resolve_against_executable(const std::wstring& path, const LoaderSystem& system) {
  // Loading a DLL wants backslashes; a variable may well hold forward ones.
  std::wstring result = path;
  for (wchar_t& c : result) {
    if (c == L'/') c = L'\\';
  }
  if (result.empty() || is_absolute(result)) return result;
  return join(system.executable_folder(), result);
}

std::expected<RuntimeChoice, HRESULT> find_runtime(const LoaderSettings& settings, const LoaderSystem& system) {
  if (!settings.browser_executable_folder.empty()) return fixed_runtime(settings.browser_executable_folder, system);

  std::vector<Channel> order(channels.begin(), channels.end());
  if (settings.channel_search_kind == ChannelSearchKind::least_stable) std::reverse(order.begin(), order.end());
  for (const Channel& channel : order) {
    if ((settings.release_channels & channel.bit) == 0) continue;
    // Microsoft does not say how the channel and install loops nest; the
    // channel order is the one it documents as the search order, so it is the
    // outer loop.
    for (const Install& install : installs) {
      if (auto choice = installed_runtime(channel, install, system)) return *choice;
    }
  }
  return std::unexpected(not_found);
}

}  // namespace corvel::shell::win32::webview2
