/*
 * Checks find_runtime, which picks the WebView2 client DLL either from a set folder or from
 * installs recorded in the registry, and checks the runtime version parser. add() records an
 * install in a FakeLoaderSystem as two text values keyed by the channel's app id: the version (pv)
 * under Clients and the folder (EBWebView) under ClientState. It can also add the DLL path below
 * that folder. Discovery cases compare the chosen client_dll with the expected folder plus
 * dll_tail, and fixed-folder cases check that a set folder wins over any install.
 */
#include "win32/webview2/runtime_search.hpp"

#include <gtest/gtest.h>

#include "fake_loader_system.hpp"

namespace corvel::shell::win32::webview2 {
namespace {

using testing::FakeLoaderSystem;

enum class Channel { stable, beta, dev, canary };

// Gives each channel the key name its registry entries use; the final return is reached only for a
// value outside the four enumerators.
const wchar_t* app_id(Channel channel) {
  switch (channel) {
    case Channel::stable:
      return L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
    case Channel::beta:
      return L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
    case Channel::dev:
      return L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
    case Channel::canary:
      return L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
  }
  return L"";
}

// One install as the updater records it.
struct Install {
  Channel channel;
  RegistryRoot root;
  RegistryView view;
  // Written to pv; the folder's last name, when it parses as a version, is used in its place.
  std::wstring pv;
  std::wstring folder;  // the EBWebView value
  // False leaves the DLL out of files, so the install is recorded but cannot be used.
  bool dll_present = true;
};

// The client DLL's path below a runtime folder, as file_exists is asked for it.
const std::wstring dll_tail = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

void add(FakeLoaderSystem& system, const Install& install) {
  const std::wstring id = app_id(install.channel);
  system.registry[{install.root, install.view, L"Software\\Microsoft\\EdgeUpdate\\Clients\\" + id, L"pv"}] = install.pv;
  system.registry[{install.root, install.view, L"Software\\Microsoft\\EdgeUpdate\\ClientState\\" + id, L"EBWebView"}] =
      install.folder;
  if (install.dll_present) {
    std::wstring folder = install.folder;
    // Drops one trailing backslash so that "C:\\rt\\" and "C:\\rt" give the same DLL path.
    if (folder.ends_with(L'\\')) folder.pop_back();
    system.files.insert(folder + dll_tail);
  }
}

constexpr auto hklm = RegistryRoot::local_machine;
constexpr auto hkcu = RegistryRoot::current_user;
// Machine installs are found only in the 32-bit view, while user installs are written in the
// native view.
constexpr auto wow32 = RegistryView::wow64_32;
constexpr auto native = RegistryView::native;

// Each folder ends in a version directory, because the version is read from the folder's name
// before pv.
const std::wstring machine_stable = L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91";
const std::wstring user_stable = L"C:\\Users\\u\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\121.0.2277.83";
const std::wstring machine_beta = L"C:\\Program Files (x86)\\Microsoft\\Edge Beta\\Application\\122.0.2365.16";
const std::wstring user_beta = L"C:\\Users\\u\\AppData\\Local\\Microsoft\\Edge Beta\\Application\\123.0.2420.10";
const std::wstring user_canary = L"C:\\Users\\u\\AppData\\Local\\Microsoft\\Edge SxS\\Application\\124.0.2420.0";

struct DiscoveryCase {
  const char* what;
  std::vector<Install> installs;
  LoaderSettings settings;
  std::wstring expected_folder;  // empty: nothing found
};

// Otherwise default settings; the channel order and the allowed channels are all that the
// discovery cases vary.
LoaderSettings search(ChannelSearchKind kind, std::uint32_t channels = release_channels_all) {
  LoaderSettings settings;
  settings.channel_search_kind = kind;
  settings.release_channels = channels;
  return settings;
}

TEST(RuntimeDiscovery, FollowsTheChannelOrderMachineBeforeUser) {
  const auto most = ChannelSearchKind::most_stable;
  const auto least = ChannelSearchKind::least_stable;
  const DiscoveryCase cases[] = {
      {"nothing installed", {}, search(most), L""},
      {"the runtime installed for the machine, in the 32-bit view",
       {{Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable}},
       search(most),
       machine_stable},
      {"machine keys outside the 32-bit view are not the updater's",
       {{Channel::stable, hklm, native, L"120.0.2210.91", machine_stable}},
       search(most),
       L""},
      {"the runtime installed for the user",
       {{Channel::stable, hkcu, native, L"121.0.2277.83", user_stable}},
       search(most),
       user_stable},
      {"the machine's install before the user's",
       {{Channel::stable, hkcu, native, L"121.0.2277.83", user_stable},
        {Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable}},
       search(most),
       machine_stable},
      {"a version of 0.0.0.0 means uninstalled",
       {{Channel::stable, hklm, wow32, L"0.0.0.0", machine_stable},
        {Channel::stable, hkcu, native, L"121.0.2277.83", user_stable}},
       search(most),
       user_stable},
      {"an empty version means uninstalled", {{Channel::stable, hklm, wow32, L"", machine_stable}}, search(most), L""},
      {"a runtime older than 86.0.616.0 is skipped",
       {{Channel::stable, hklm, wow32, L"86.0.615.99", L"C:\\rt\\86.0.615.99"},
        {Channel::stable, hkcu, native, L"121.0.2277.83", user_stable}},
       search(most),
       user_stable},
      {"86.0.616.0 itself is accepted",
       {{Channel::stable, hklm, wow32, L"86.0.616.0", L"C:\\rt\\86.0.616.0"}},
       search(most),
       L"C:\\rt\\86.0.616.0"},
      {"the version comes from the folder's name, not from pv",
       {{Channel::stable, hklm, wow32, L"120.0.2210.91", L"C:\\rt\\85.0.564.40"}},
       search(most),
       L""},
      {"pv stands in when the folder's name is no version",
       {{Channel::stable, hklm, wow32, L"120.0.2210.91", L"C:\\rt\\current"}},
       search(most),
       L"C:\\rt\\current"},
      {"an install without its client DLL is skipped",
       {{Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable, false},
        {Channel::beta, hklm, wow32, L"122.0.2365.16", machine_beta}},
       search(most),
       machine_beta},
      {"the stable runtime before Beta",
       {{Channel::beta, hklm, wow32, L"122.0.2365.16", machine_beta},
        {Channel::stable, hkcu, native, L"121.0.2277.83", user_stable}},
       search(most),
       user_stable},
      {"least stable first: Canary before Beta and the runtime",
       {{Channel::beta, hklm, wow32, L"122.0.2365.16", machine_beta},
        {Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable},
        {Channel::canary, hkcu, native, L"124.0.2420.0", user_canary}},
       search(least),
       user_canary},
      {"within Beta too, the machine's install before the user's",
       {{Channel::beta, hkcu, native, L"123.0.2420.10", user_beta},
        {Channel::beta, hklm, wow32, L"122.0.2365.16", machine_beta}},
       search(most),
       machine_beta},
      {"reversing the channels keeps the machine's install first within one",
       {{Channel::canary, hkcu, native, L"124.0.2420.0", user_canary},
        {Channel::canary, hklm, wow32, L"124.0.2421.0", L"C:\\rt\\canary\\124.0.2421.0"},
        {Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable}},
       search(least),
       L"C:\\rt\\canary\\124.0.2421.0"},
      {"only the allowed channels are searched",
       {{Channel::beta, hklm, wow32, L"122.0.2365.16", machine_beta},
        {Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable},
        {Channel::canary, hkcu, native, L"124.0.2420.0", user_canary}},
       search(least, release_channel_stable | release_channel_beta),
       machine_beta},
      {"no allowed channel installed",
       {{Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable}},
       search(most, release_channel_dev),
       L""},
      {"a trailing backslash on the folder",
       {{Channel::stable, hklm, wow32, L"120.0.2210.91", L"C:\\rt\\120.0.2210.91\\"}},
       search(most),
       L"C:\\rt\\120.0.2210.91\\"},
  };
  for (const DiscoveryCase& c : cases) {
    FakeLoaderSystem system;
    for (const Install& install : c.installs) add(system, install);
    const auto found = find_runtime(c.settings, system);
    if (c.expected_folder.empty()) {
      // When nothing usable is found, the result is ERROR_FILE_NOT_FOUND as an HRESULT, never a
      // value.
      EXPECT_EQ(found, std::unexpected(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))) << c.what;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << c.what;
    std::wstring folder = c.expected_folder;
    // The expected path is built the way add() builds it, so the trailing-backslash case expects
    // "C:\\rt\\120.0.2210.91" followed by dll_tail.
    if (folder.back() == L'\\') folder.pop_back();
    EXPECT_EQ(found->client_dll, folder + dll_tail) << c.what;
    EXPECT_EQ(found->kind, RuntimeKind::evergreen) << c.what;
    // A version is present in every found case, including the one where pv stands in for the
    // folder name.
    EXPECT_TRUE(found->version.has_value()) << c.what;
  }
}

// The chosen install's version, here read from its folder's name, is returned alongside the DLL
// path.
TEST(RuntimeDiscovery, ReportsTheVersionItLoads) {
  FakeLoaderSystem system;
  add(system, {Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable});
  EXPECT_EQ(find_runtime({}, system)->version, (RuntimeVersion{{120, 0, 2210, 91}}));
}

struct FixedCase {
  const char* what;
  std::wstring folder;
  std::wstring dll;                     // where the file lies (empty: nowhere)
  std::optional<std::wstring> version;  // of that file
  std::expected<std::wstring, HRESULT> expected;
};

// A set folder is used as given, or joined to executable_folder when it is relative, and installed
// runtimes are not consulted. The DLL must exist, and if it has a version, that version must reach
// the minimum. A browser's own Application folder, as in the last two cases, is refused with
// ERROR_NOT_SUPPORTED whatever its case or slash direction.
TEST(RuntimeDiscovery, TakesAFixedFolderWithoutTheRegistry) {
  const HRESULT not_found = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  const HRESULT not_supported = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
  // The fake's default executable folder, which the relative case is joined to.
  const std::wstring app = L"C:\\Program Files\\Corvel Dirore";
  const FixedCase cases[] = {
      {"an absolute folder", L"D:\\rt", L"D:\\rt" + dll_tail, L"120.0.2210.91", L"D:\\rt" + dll_tail},
      {"a folder ending in a backslash", L"D:\\rt\\", L"D:\\rt" + dll_tail, L"120.0.2210.91", L"D:\\rt" + dll_tail},
      {"a folder relative to the executable", L"runtime", app + L"\\runtime" + dll_tail, L"120.0.2210.91",
       app + L"\\runtime" + dll_tail},
      {"a network share", L"\\\\server\\rt", L"\\\\server\\rt" + dll_tail, L"120.0.2210.91",
       L"\\\\server\\rt" + dll_tail},
      {"a DLL without a version resource", L"D:\\rt", L"D:\\rt" + dll_tail, std::nullopt, L"D:\\rt" + dll_tail},
      {"a DLL that is too old", L"D:\\rt", L"D:\\rt" + dll_tail, L"85.0.564.40", std::unexpected(not_found)},
      {"a folder without the DLL", L"D:\\rt", L"", L"120.0.2210.91", std::unexpected(not_found)},
      {"an Edge browser installation", L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.2210.91",
       L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.2210.91" + dll_tail, L"120.0.2210.91",
       std::unexpected(not_supported)},
      {"an Edge browser installation, other case and slashes", L"c:/program files/microsoft/EDGE/application/1",
       L"c:/program files/microsoft/EDGE/application/1" + dll_tail, L"120.0.2210.91", std::unexpected(not_supported)},
  };
  for (const FixedCase& c : cases) {
    FakeLoaderSystem system;
    // An installed runtime must not matter once a folder is set.
    add(system, {Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable});
    if (!c.dll.empty()) {
      system.files.insert(c.dll);
      // A DLL with no entry in versions reports no version and is still accepted.
      if (c.version) system.versions[c.dll] = *c.version;
    }
    LoaderSettings settings;
    settings.browser_executable_folder = c.folder;
    const auto found = find_runtime(settings, system);
    // Error cases compare the exact HRESULT, which tells a missing or too old DLL apart from a
    // refused folder.
    if (!c.expected) {
      EXPECT_EQ(found, std::unexpected(c.expected.error())) << c.what;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << c.what;
    EXPECT_EQ(found->client_dll, *c.expected) << c.what;
    EXPECT_EQ(found->kind, RuntimeKind::fixed_version) << c.what;
  }
}

// The variable reaches find_runtime only through apply_overrides. Once it is set, only its folder
// is searched, so an empty folder fails even with a runtime installed, and adding the DLL there
// makes it a fixed_version runtime.
TEST(RuntimeDiscovery, AVariableFolderOverridesTheInstalledRuntime) {
  FakeLoaderSystem system;
  add(system, {Channel::stable, hklm, wow32, L"120.0.2210.91", machine_stable});
  system.variables[L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = L"D:\\empty";
  EXPECT_EQ(find_runtime(apply_overrides({}, system), system),
            std::unexpected(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
  system.files.insert(L"D:\\empty" + dll_tail);
  EXPECT_EQ(find_runtime(apply_overrides({}, system), system)->kind, RuntimeKind::fixed_version);
}

// The text must hold exactly four dot-separated unsigned numbers that each fit in 32 bits, so
// 4294967295 passes and 4294967296 fails. A space and a channel name may follow, but a tab, a
// prefix, an empty part or a fifth part fails.
TEST(RuntimeVersionText, ParsesFourNumbersAndIgnoresAChannelName) {
  const std::pair<const wchar_t*, std::optional<RuntimeVersion>> cases[] = {
      {L"120.0.2210.91", RuntimeVersion{{120, 0, 2210, 91}}},
      {L"124.0.2420.0 canary", RuntimeVersion{{124, 0, 2420, 0}}},
      {L"4294967295.0.0.0", RuntimeVersion{{4294967295u, 0, 0, 0}}},
      {L"4294967296.0.0.0", std::nullopt},
      {L"120.0.2210", std::nullopt},
      {L"120.0.2210.91.1", std::nullopt},
      {L"120..2210.91", std::nullopt},
      {L"v120.0.2210.91", std::nullopt},
      {L"120.0.2210.91\t", std::nullopt},
      {L"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_runtime_version(text), expected) << ::testing::PrintToString(std::wstring(text));
  }
  // The parts are compared in order, so 999 in the last part does not lift 86.0.615 to the minimum
  // of 86.0.616.0.
  EXPECT_LT((RuntimeVersion{{86, 0, 615, 999}}), minimum_runtime_version);
  EXPECT_LT(minimum_runtime_version, (RuntimeVersion{{86, 0, 616, 1}}));
  // Printing joins the four parts with dots, the same form the parser reads.
  EXPECT_EQ(to_wstring(RuntimeVersion{{120, 0, 2210, 91}}), L"120.0.2210.91");
}

}  // namespace
}  // namespace corvel::shell::win32::webview2
