/*
 * Checks how apply_overrides layers WebView2 environment variables and registry policies over the
 * settings a host passes, and checks the parsers for background colours and release channel lists.
 * Each table case gets a fresh FakeLoaderSystem. Its policies become text or number values under
 * the WebView2 policy key in the native view, and the whole LoaderSettings result is compared with
 * an expected value built from host_settings() through with(). The parser tests pair raw text with
 * the expected value and print the text with any failure.
 */
#include "win32/webview2/loader_settings.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "fake_loader_system.hpp"

namespace corvel::shell::win32::webview2 {
namespace {

using testing::FakeLoaderSystem;

// Short root names keep each policy in the tables to one line.
constexpr auto hklm = RegistryRoot::local_machine;
constexpr auto hkcu = RegistryRoot::current_user;

// A REG_SZ value (text) or a REG_DWORD one (number).
struct Policy {
  RegistryRoot root;
  const wchar_t* name;
  // Stored as the registry value name and matched against the fake's ids; "*" stands for every
  // application.
  const wchar_t* app_id;
  // The alternative that is held decides whether the loop stores the policy in registry or in
  // numbers, so a case can write the same policy both ways.
  std::variant<const wchar_t*, std::uint32_t> data;
};

struct Case {
  const char* what;
  std::map<std::wstring, std::wstring> variables;
  std::vector<Policy> policies;
  LoaderSettings expected;  // for a host that passes host_settings()
};

// The baseline that every case starts from, with its values given positionally in the order of
// LoaderSettings' members; the empty first string leaves no executable folder set, so any override
// of it shows.
LoaderSettings host_settings() {
  return {L"",
          L"C:\\Users\\u\\AppData\\Local\\app",
          L"--host-switch",
          ChannelSearchKind::most_stable,
          release_channels_all,
          std::nullopt};
}

// Copies the baseline and lets the callable change only what a case expects to differ, so each
// expected value states just its difference; the auto parameter makes this a function template.
LoaderSettings with(auto change) {
  LoaderSettings settings = host_settings();
  change(settings);
  return settings;
}

// Precedence is checked case by case. Any variable beats any policy, and the machine root beats
// the user root whatever the app id. Within one root the fake's first id wins, then its second,
// then "*", whether the value is text or a number. An empty text counts as unset, and a number
// where text is expected is ignored. Browser arguments are joined after the host's with one space.
// A user data policy for "*" is ignored. The legacy channel preference loses to the current
// variable but beats the current policy.
TEST(LoaderOverrides, FollowVariablesThenPoliciesThenTheHost) {
  const Case cases[] = {
      {"nothing set keeps the host's settings", {}, {}, host_settings()},
      {"the folder variable replaces the host's folder",
       {{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\rt"}},
       {},
       with([](auto& s) { s.browser_executable_folder = L"D:\\rt"; })},
      {"a folder policy for the executable's name applies",
       {},
       {{hklm, L"BrowserExecutableFolder", L"corvel-dirore.exe", L"E:\\policy"}},
       with([](auto& s) { s.browser_executable_folder = L"E:\\policy"; })},
      {"the variable wins over the policy",
       {{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"D:\\rt"}},
       {{hklm, L"BrowserExecutableFolder", L"corvel-dirore.exe", L"E:\\policy"}},
       with([](auto& s) { s.browser_executable_folder = L"D:\\rt"; })},
      {"the machine's policy wins over the user's, even for all applications",
       {},
       {{hkcu, L"BrowserExecutableFolder", L"corvel-dirore.exe", L"E:\\user"},
        {hklm, L"BrowserExecutableFolder", L"*", L"E:\\machine"}},
       with([](auto& s) { s.browser_executable_folder = L"E:\\machine"; })},
      {"within a root the application model ID, then the name, then *",
       {},
       {{hkcu, L"BrowserExecutableFolder", L"*", L"E:\\all"},
        {hkcu, L"BrowserExecutableFolder", L"Corvel.Dirore", L"E:\\model"},
        {hkcu, L"BrowserExecutableFolder", L"corvel-dirore.exe", L"E:\\name"}},
       with([](auto& s) { s.browser_executable_folder = L"E:\\model"; })},
      {"an empty policy value counts as unset",
       {},
       {{hklm, L"BrowserExecutableFolder", L"corvel-dirore.exe", L""},
        {hkcu, L"BrowserExecutableFolder", L"*", L"E:\\all"}},
       with([](auto& s) { s.browser_executable_folder = L"E:\\all"; })},
      {"the user data variable replaces the host's folder",
       {{L"WEBVIEW2_USER_DATA_FOLDER", L"D:\\data"}},
       {},
       with([](auto& s) { s.user_data_folder = L"D:\\data"; })},
      {"a user data policy for all applications is ignored",
       {},
       {{hklm, L"UserDataFolder", L"*", L"E:\\all"}},
       host_settings()},
      {"a user data policy for this application applies",
       {},
       {{hklm, L"UserDataFolder", L"*", L"E:\\all"}, {hkcu, L"UserDataFolder", L"corvel-dirore.exe", L"E:\\mine"}},
       with([](auto& s) { s.user_data_folder = L"E:\\mine"; })},
      {"variable browser arguments are appended to the host's",
       {{L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--remote-debugging-port=9222"}},
       {{hklm, L"AdditionalBrowserArguments", L"*", L"--from-policy"}},
       with([](auto& s) { s.additional_browser_arguments = L"--host-switch --remote-debugging-port=9222"; })},
      {"policy browser arguments are appended when no variable is set",
       {},
       {{hklm, L"AdditionalBrowserArguments", L"*", L"--from-policy"}},
       with([](auto& s) { s.additional_browser_arguments = L"--host-switch --from-policy"; })},
      {"channel search kind 1 searches the least stable channel first",
       {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1"}},
       {},
       with([](auto& s) { s.channel_search_kind = ChannelSearchKind::least_stable; })},
      {"the legacy release channel preference reverses the search too",
       {{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}},
       {},
       with([](auto& s) { s.channel_search_kind = ChannelSearchKind::least_stable; })},
      {"the current variable wins over the legacy one",
       {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"0"}, {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}},
       {},
       host_settings()},
      {"the legacy variable wins over the current policy",
       {{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1"}},
       {{hklm, L"ChannelSearchKind", L"*", L"0"}},
       with([](auto& s) { s.channel_search_kind = ChannelSearchKind::least_stable; })},
      {"the legacy policy applies when nothing else is set",
       {},
       {{hkcu, L"ReleaseChannelPreference", L"corvel-dirore.exe", L"1"}},
       with([](auto& s) { s.channel_search_kind = ChannelSearchKind::least_stable; })},
      {"a search kind other than 1 is the most stable first",
       {{L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"2"}},
       {},
       host_settings()},
      {"release channels from the variable",
       {{L"WEBVIEW2_RELEASE_CHANNELS", L"0,2"}},
       {{hklm, L"ReleaseChannels", L"*", L"1"}},
       with([](auto& s) { s.release_channels = release_channel_stable | release_channel_dev; })},
      {"release channels from the policy", {}, {{hklm, L"ReleaseChannels", L"*", L"1"}}, with([](auto& s) {
         // The text "1" is an index into the channel list, so it allows beta alone.
         s.release_channels = release_channel_beta;
       })},
      {"a search kind policy written as a number", {}, {{hklm, L"ChannelSearchKind", L"*", 1u}}, with([](auto& s) {
         // A REG_DWORD 1 is read like the text "1", so the least stable channel is searched first.
         s.channel_search_kind = ChannelSearchKind::least_stable;
       })},
      {"a legacy preference policy written as a number",
       {},
       {{hkcu, L"ReleaseChannelPreference", L"corvel-dirore.exe", 1u}},
       with([](auto& s) { s.channel_search_kind = ChannelSearchKind::least_stable; })},
      {"a number 0 is set: the current policy outranks the legacy one",
       {},
       {{hklm, L"ChannelSearchKind", L"*", 0u}, {hklm, L"ReleaseChannelPreference", L"*", L"1"}},
       host_settings()},
      {"a number of the machine wins over a text of the user",
       {},
       {{hkcu, L"ChannelSearchKind", L"corvel-dirore.exe", L"0"}, {hklm, L"ChannelSearchKind", L"*", 1u}},
       with([](auto& s) { s.channel_search_kind = ChannelSearchKind::least_stable; })},
      {"a number for this application before a text for all",
       {},
       {{hklm, L"ChannelSearchKind", L"*", L"0"}, {hklm, L"ChannelSearchKind", L"corvel-dirore.exe", 1u}},
       with([](auto& s) { s.channel_search_kind = ChannelSearchKind::least_stable; })},
      {"a folder written as a number is no folder",
       {},
       {{hklm, L"BrowserExecutableFolder", L"corvel-dirore.exe", 5u}},
       host_settings()},
      {"a channel list written as a number is ignored", {}, {{hklm, L"ReleaseChannels", L"*", 2u}}, host_settings()},
      {"the default background colour comes from its variable",
       {{L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", L"0xFF102030"}},
       {},
       with([](auto& s) { s.default_background_color = 0xFF102030u; })},
      {"the default background colour has no policy",
       {},
       {{hklm, L"DefaultBackgroundColor", L"*", L"0xFF102030"}},
       host_settings()},
      {"the script-debugger variables are the runtime's, not the loader's",
       {{L"WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER", L"1"}, {L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER", L"pipe"}},
       {},
       host_settings()},
  };
  for (const Case& c : cases) {
    FakeLoaderSystem system;
    // The model ID comes before the executable name, so the cases can check that lookups follow
    // this order; the default ids would hold only the name.
    system.ids = {L"Corvel.Dirore", L"corvel-dirore.exe"};
    system.variables = c.variables;
    for (const Policy& p : c.policies) {
      // Every policy lives under the same key plus its own name, and its app id is the value name.
      const FakeLoaderSystem::RegistryAddress address{
          p.root, RegistryView::native, std::wstring(L"Software\\Policies\\Microsoft\\Edge\\WebView2\\") + p.name,
          p.app_id};
      if (const auto* text = std::get_if<const wchar_t*>(&p.data)) {
        system.registry[address] = *text;
      } else {
        system.numbers[address] = std::get<std::uint32_t>(p.data);
      }
    }
    // A fresh host_settings() per case keeps one case's changes from reaching the next, and the
    // case's description is printed with any failure.
    EXPECT_EQ(apply_overrides(host_settings(), system), c.expected) << c.what;
  }
}

// With empty host arguments the override is taken alone, without the space that joining would put
// in front of it.
TEST(LoaderOverrides, AHostWithoutArgumentsGetsTheOverrideAlone) {
  FakeLoaderSystem system;
  system.variables[L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"] = L"--x";
  EXPECT_EQ(apply_overrides({}, system).additional_browser_arguments, L"--x");
}

// Up to eight hex digits are accepted, with an optional 0x or 0X. Fewer than eight digits leave
// the top byte zero, so "102030" reads as 0x00102030. The top byte must be 0x00 or 0xFF, so
// "80102030" is refused. Nine digits, a bare prefix, empty text, a non-hex digit, a leading space
// or a sign each give nullopt.
TEST(BackgroundColorText, ReadsOpaqueOrTransparentHex) {
  const std::pair<const wchar_t*, std::optional<std::uint32_t>> cases[] = {
      {L"FF102030", 0xFF102030u},
      {L"0xff102030", 0xFF102030u},
      {L"0XFF102030", 0xFF102030u},
      {L"102030", 0x00102030u},  // fewer than eight digits: transparent
      {L"0", 0u},
      {L"00FFFFFF", 0x00FFFFFFu},
      {L"80102030", std::nullopt},  // half transparent: refused by the web view
      {L"1FF102030", std::nullopt},
      {L"0x", std::nullopt},
      {L"", std::nullopt},
      {L"FF10203G", std::nullopt},
      {L" FF102030", std::nullopt},
      {L"-1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_background_color(text), expected) << ::testing::PrintToString(std::wstring(text));
  }
}

// Entries are comma-separated indexes: 0 stable, 1 beta, 2 dev, 3 canary. Spaces around them are
// allowed, and the entries combine as bits. An entry that is not 0 to 3, such as "x", "8" or the
// empty one in "1,,2", adds the stable bit instead of failing the list. So "8" gives stable, and
// "1,,2" gives beta, stable and dev.
TEST(ReleaseChannelList, ReadsIndexesAndTakesOddEntriesAsStable) {
  const std::pair<const wchar_t*, std::uint32_t> cases[] = {
      {L"0", release_channel_stable},
      {L"1", release_channel_beta},
      {L"3,2", release_channel_canary | release_channel_dev},
      {L" 1 , 2 ", release_channel_beta | release_channel_dev},
      {L"0,1,2,3", release_channels_all},
      {L"1,x", release_channel_beta | release_channel_stable},
      {L"8", release_channel_stable},
      {L"1,,2", release_channel_beta | release_channel_stable | release_channel_dev},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_release_channels(text), expected) << ::testing::PrintToString(std::wstring(text));
  }
}

}  // namespace
}  // namespace corvel::shell::win32::webview2
