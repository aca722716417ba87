// The modules as the bridge reaches them (routed by the permission check,
// then modules::call_module with a whole call scope): every command the
// default permissions grant is served by its module and declared for pages, and the window, webview and app modules
// answer their tables, in logical and physical pixels, and refuse bad arguments with their texts.

#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "corvel/shell/access.hpp"
#include "fake_caller.hpp"
#include "shell_served_commands_tests_embedded.hpp"
#include "modules/menus/unavailable_menus.hpp"
#include "modules/menus/window_menus.hpp"
#include "modules/module.hpp"
#include "support/services_harness.hpp"

namespace corvel::shell::modules {
namespace {

using testing::FakeWindow;

// Where the bridge sends `key` from a local page in the window "main".
Route route_of(const AccessAuthority& access, std::string_view key) {
  // Both the window label and the web view label are "main", matching the window that scope()
  // passes to modules.
  const RequestOrigin local = RequestOrigin::local();
  return route_request(access, {key, "main", "main", local}, served_modules());
}

// call routes a key through the same permission check as the bridge. Only a DispatchToModule route
// reaches call_module, and any other route becomes a "not dispatched" error, so a failed check
// reads clearly. call_ungranted skips routing and passes an empty grant list.
class ServedCommands : public ::testing::Test {
 protected:
  CommandResult call(std::string_view key, const Json& args = Json::object()) {
    const auto route = route_of(context_.access, key);
    const auto* dispatch = std::get_if<DispatchToModule>(&route);
    if (dispatch == nullptr) {
      return std::unexpected("not dispatched: " + std::string{key});
    }
    // The module receives the grants the route matched, together with the access authority, as the
    // bridge would pass them.
    return call_module({dispatch->module, dispatch->command, args, {context_.access, dispatch->grants}}, scope());
  }

  // A command a page may not reach, called all the same.
  CommandResult call_ungranted(std::string_view module, std::string_view command) {
    const GrantList none;
    return call_module({module, command, Json::object(), {context_.access, none}}, scope());
  }

  // Each call builds a fresh CallScope from the fake caller, the harness's "main" resource table,
  // the services and the menus.
  CallScope scope() { return caller_.scope("main", harness_.tables["main"], &services_, &menus_); }

  // Members are initialized in declaration order. The references below point into caller_,
  // services_ is taken from harness_, and menus_ uses native_menus_, so each must be declared
  // after the member it reads.
  testing::FakeCaller caller_;
  AppContext& context_ = caller_.context;
  FakeWindow& window_ = caller_.window;  // scale factor 1.5
  testing::FakeWebview& webview_ = caller_.webview;
  bool& devtools_ = caller_.devtools;
  testing::ServicesHarness harness_;
  menus::UnavailableMenus native_menus_;
  // Menu clicks are ignored; no test here clicks a menu.
  menus::WindowMenus menus_{native_menus_, [](const menus::MenuClick&) {}};
  services::ModuleServices services_ = harness_.services();
};

// Each granted key is routed. The only allowed rejections are tray keys, which are granted but
// have no module. Each dispatched key must be declared in the embedded page-side types. Called
// with an empty object, it must answer or name a bad argument, never "not found". The counts tie
// the test to the default grants: 92 granted minus 80 dispatched leaves 12 tray keys.
TEST_F(ServedCommands, EveryGrantedCommandOfAServedModuleIsAnswered) {
  int granted = 0;
  int dispatched = 0;
  std::set<std::string, std::less<>> modules;
  for (const auto& [key, grants] : context_.access.allowed()) {
    ++granted;
    const auto route = route_of(context_.access, key);
    if (const auto* rejected = std::get_if<RejectRequest>(&route)) {
      // The tray is granted but not served.
      EXPECT_TRUE(key.starts_with("plugin:tray|")) << key << ": " << rejected->message;
      continue;
    }
    const auto& dispatch = std::get<DispatchToModule>(route);
    ++dispatched;
    modules.emplace(dispatch.module);
    // The page-side types declare its arguments and answer.
    const std::string declared = "\"" + key + "\": {";
    EXPECT_TRUE(testing::declarations::shell_types.contains(declared) ||
                testing::declarations::module_types.contains(declared))
        << key << " is not in shell/types";
    // With no arguments a command answers or names what is wrong; it is
    // never unknown to its module.
    const Json no_args = Json::object();
    const auto answer =
        call_module({dispatch.module, dispatch.command, no_args, {context_.access, dispatch.grants}}, scope());
    if (!answer) {
      EXPECT_NE(answer.error(), "Command " + std::string{dispatch.command} + " not found") << key;
    }
  }
  EXPECT_EQ(granted, 92);
  EXPECT_EQ(dispatched, 80);
  EXPECT_EQ(modules, (std::set<std::string, std::less<>>{"app", "event", "image", "menu", "path", "resources",
                                                         "webview", "window"}));
  // The check keeps the others out; a module does not know them either.
  EXPECT_EQ(call_ungranted("window", "set_title").error(), "Command set_title not found");
  EXPECT_EQ(call_ungranted("webview", "print").error(), "Command print not found");
}

// These helpers build the JSON shapes of sizes and positions that the answers use.
Json size(double width, double height) { return Json{{"width", width}, {"height", height}}; }
Json position(double x, double y) { return Json{{"x", x}, {"y", y}}; }
// Arguments that ask for physical pixels.
const Json physical = Json{{"pixels", "physical"}};

struct Answer {
  std::string_view key;
  Json args;
  Json value;
};

// Logical figures come back unscaled, and physical figures are multiplied by the scale of 1.5. For
// example, the inner size 1280 x 800 becomes 1920 x 1200, and the outer position (310, 110)
// becomes (465, 165). Null arguments are treated like an empty object and give logical pixels.
TEST_F(ServedCommands, WindowWebviewAndAppAnswers) {
  window_.flags.maximized = true;
  // The first monitor has scale 1, so its figures read the same in both units.
  const Json first_monitor = {{"name", "first"},
                              {"position", position(0, 0)},
                              {"size", size(1920, 1080)},
                              {"workArea", {{"position", position(0, 32)}, {"size", size(1920, 1048)}}},
                              {"scaleFactor", 1.0}};
  const Json second_monitor_physical = {{"name", "second"},
                                        {"position", position(3840, 0)},
                                        {"size", size(3840, 2160)},
                                        {"workArea", {{"position", position(3840, 64)}, {"size", size(3840, 2096)}}},
                                        {"scaleFactor", 2.0}};
  const Answer table[] = {
      // The fake window: 1280 x 800 at (320, 140), frame 1300 x 840 at (310, 110), scale 1.5.
      {"plugin:window|inner_size", Json::object(), size(1280, 800)},
      {"plugin:window|inner_size", physical, size(1920, 1200)},
      {"plugin:window|inner_size", Json{{"pixels", "logical"}}, size(1280, 800)},
      {"plugin:window|inner_size", nullptr, size(1280, 800)},
      {"plugin:window|outer_size", physical, size(1950, 1260)},
      {"plugin:window|inner_position", physical, position(480, 210)},
      {"plugin:window|outer_position", physical, position(465, 165)},
      {"plugin:window|scale_factor", Json::object(), 1.5},
      {"plugin:window|title", Json::object(), "Corvel Dirore"},
      {"plugin:window|theme", Json::object(), "dark"},
      {"plugin:window|is_maximized", Json::object(), true},
      {"plugin:window|is_minimized", Json::object(), false},
      {"plugin:window|is_fullscreen", Json::object(), false},
      {"plugin:window|is_focused", Json::object(), true},
      {"plugin:window|is_enabled", Json::object(), true},
      {"plugin:window|is_closable", Json::object(), true},
      {"plugin:window|is_minimizable", Json::object(), true},
      {"plugin:window|is_decorated", Json::object(), true},
      {"plugin:window|is_visible", Json::object(), true},
      // A monitor's physical figures use its own scale factor (2 here).
      {"plugin:window|monitor_from_point", Json{{"x", 1920}, {"y", 0}, {"pixels", "physical"}},
       second_monitor_physical},
      {"plugin:window|available_monitors", physical, Json{first_monitor, second_monitor_physical}},
      {"plugin:window|cursor_position", physical, position(5, 6)},
      {"plugin:window|get_all_windows", Json::object(), Json{"main"}},
      {"plugin:webview|webview_size", physical, size(1920, 1200)},
      {"plugin:webview|webview_position", physical, position(0, 0)},
      {"plugin:webview|get_all_webviews", Json::object(), Json{{{"label", "main"}, {"windowLabel", "main"}}}},
      {"plugin:app|name", Json::object(), "Corvel Dirore"},
      {"plugin:app|version", Json::object(), "0.1.0"},
      {"plugin:app|identifier", Json::object(), "vud.izuvozudezir.ovazeru"},
      {"plugin:app|shell_version", Json::object(), "0.1.0"},
      {"plugin:app|bundle_type", Json::object(), nullptr},
      {"plugin:app|supports_multiple_windows", Json::object(), true},
      {"plugin:app|register_listener", Json{{"event", "back"}, {"handler", 3}}, nullptr},
      {"plugin:app|remove_listener", Json{{"event", "back"}, {"handler", 3}}, nullptr},
  };
  // The ASSERT prints the error and stops at the first refusal, so no error is compared as an
  // answer.
  for (const auto& [key, args, value] : table) {
    const auto answer = call(key, args);
    ASSERT_TRUE(answer.has_value()) << key << " " << args.dump() << ": " << answer.error();
    EXPECT_EQ(*answer, value) << key << " " << args.dump();
  }
}

struct Refusal {
  std::string_view key;
  Json args;
  std::string_view error;
};

// Any pixels value other than the two strings, including numbers and booleans, gets one message.
// Arguments that are not an object are refused before any field is read. A missing field is
// reported before a wrong type. A handler of -1 falls outside the allowed integer range.
TEST_F(ServedCommands, BadArgumentsOfTheWindowWebviewAndAppModules) {
  const std::string_view bad_pixels = R"(invalid args: "pixels" must be "logical" or "physical")";
  const Refusal table[] = {
      {"plugin:window|inner_size", Json{{"pixels", "device"}}, bad_pixels},
      {"plugin:window|outer_position", Json{{"pixels", 2}}, bad_pixels},
      {"plugin:window|current_monitor", Json{{"pixels", true}}, bad_pixels},
      {"plugin:window|inner_size", Json::array(), "invalid args: expected an object"},
      {"plugin:window|cursor_position", "physical", "invalid args: expected an object"},
      {"plugin:window|monitor_from_point", Json::object(), R"(invalid args: "x" is missing)"},
      {"plugin:window|monitor_from_point", Json{{"x", 1}}, R"(invalid args: "y" is missing)"},
      {"plugin:window|monitor_from_point", Json{{"x", "left"}, {"y", 0}}, R"(invalid args: "x" must be a number)"},
      {"plugin:window|monitor_from_point", Json{{"x", 0}, {"y", nullptr}}, R"(invalid args: "y" must be a number)"},
      {"plugin:window|activity_name", Json::object(), "activity_name is not supported on this platform"},
      {"plugin:window|scene_identifier", Json::object(), "scene_identifier is not supported on this platform"},
      {"plugin:webview|webview_size", Json{{"pixels", "css"}}, bad_pixels},
      {"plugin:webview|webview_position", Json::array(), "invalid args: expected an object"},
      {"plugin:webview|internal_toggle_devtools", Json::object(), "developer tools are not enabled for this web view"},
      {"plugin:app|register_listener", Json::object(), R"(invalid args: "event" is missing)"},
      {"plugin:app|register_listener", Json{{"event", 1}, {"handler", 3}}, R"(invalid args: "event" must be a string)"},
      {"plugin:app|register_listener", Json{{"event", "back"}}, R"(invalid args: "handler" is missing)"},
      {"plugin:app|remove_listener", Json{{"event", "back"}, {"handler", -1}},
       R"(invalid args: "handler" must be an integer from 0 to 2^53 - 1)"},
      {"plugin:app|remove_listener", Json::array(), "invalid args: expected an object"},
  };
  for (const auto& [key, args, error] : table) {
    const auto answer = call(key, args);
    ASSERT_FALSE(answer.has_value()) << key << " " << args.dump() << " answered " << answer->dump();
    EXPECT_EQ(answer.error(), error) << key << " " << args.dump();
  }
  // A refused developer-tools request must not reach the web view, so its toggle count stays 0.
  EXPECT_EQ(webview_.devtools_toggles, 0);
}

// With developer tools enabled, each toggle answers null and reaches the web view once, so two
// calls count 2.
TEST_F(ServedCommands, DeveloperToolsToggleWhereTheWebViewHasThem) {
  devtools_ = true;
  EXPECT_EQ(call("plugin:webview|internal_toggle_devtools"), Json(nullptr));
  EXPECT_EQ(call("plugin:webview|internal_toggle_devtools"), Json(nullptr));
  EXPECT_EQ(webview_.devtools_toggles, 2);
}

// Physical figures are rounded half away from zero. 1001 x 1.5 = 1501.5 becomes 1502, and 333.5 x
// 1.5 = 500.25 becomes 500. -101 x 1.5 = -151.5 becomes -152, where rounding half up would give
// -151.
TEST_F(ServedCommands, PhysicalPixelsRoundToWholePixels) {
  window_.inner = {1001, 333.5};  // 1501.5 and 500.25 at 1.5
  EXPECT_EQ(call("plugin:window|inner_size", physical), size(1502, 500));
  window_.inner_at = {-101, 0};  // a window left of the primary monitor
  EXPECT_EQ(call("plugin:window|inner_position", physical), position(-152, 0));
}

}  // namespace
}  // namespace corvel::shell::modules
