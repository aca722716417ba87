/*
 * Tests route_request, which combines the access check with module lookup and returns
 * DispatchToModule, RejectRequest or HandToApplication. The Routing fixture sends every request
 * with the same label for window and web view, and passes served_modules as the modules available
 * for dispatch. Because of that, tray keys pass the check but find no module, and keys without a
 * module prefix show how local and remote pages differ.
 */
#include <gtest/gtest.h>

#include <array>

#include "expected_permissions.hpp"
#include "program_authority.hpp"

namespace corvel::shell {
namespace {

using testing::origin_of;

// The modules the shell serves: every built-in one except the tray; the log
// manifest has no module.
constexpr std::array<std::string_view, 8> served_modules = {"app",  "event",     "image",   "menu",
                                                            "path", "resources", "webview", "window"};

class Routing : public ::testing::Test {
 protected:
  Route route(std::string_view key, const RequestOrigin& origin, std::string_view window = "main") const {
    // The window and web-view labels are both set to window.
    return route_request(authority_, CommandRequest{key, window, window, origin}, served_modules);
  }

  // The rejection text, or "" when the request is not rejected.
  std::string rejection(std::string_view key, const RequestOrigin& origin, std::string_view window = "main") const {
    const Route routed = route(key, origin, window);
    const auto* reject = std::get_if<RejectRequest>(&routed);
    return reject ? reject->message : std::string();
  }

  const AccessAuthority authority_ = testing::program_authority();
  const testing::ExpectedKeys keys_ = testing::expected_keys();
};

TEST_F(Routing, DispatchesGrantedKeysToTheirModuleWithTheGrants) {
  const RequestOrigin origins[] = {RequestOrigin::local(), origin_of("https://api.zovudaveziva.example/")};
  for (const RequestOrigin& origin : origins) {
    for (const testing::ModuleCommands& module : testing::expected_module_commands()) {
      // Tray is skipped because served_modules omits it; the tray test below covers it.
      if (module.module == "tray") continue;
      for (const std::string_view command : module.granted) {
        const std::string key = testing::command_key(module.module, command);
        const Route routed = route(key, origin);
        const auto* dispatch = std::get_if<DispatchToModule>(&routed);
        ASSERT_NE(dispatch, nullptr) << key;
        EXPECT_EQ(dispatch->module, module.module);
        EXPECT_EQ(dispatch->command, command);
        // A request from one origin matches exactly one of the program's four grants, so the
        // dispatched list holds one grant whose locality matches the origin.
        ASSERT_EQ(dispatch->grants.size(), 1u);
        EXPECT_EQ(dispatch->grants[0].is_local(), origin.is_local());
      }
    }
  }
}

TEST_F(Routing, RejectsRefusedKeysAsNotAllowed) {
  const RequestOrigin origins[] = {RequestOrigin::local(), origin_of("https://www.zovudaveziva.example/"),
                                   origin_of("https://elsewhere.example/")};
  for (const RequestOrigin& origin : origins) {
    for (const std::string& key : keys_.refused) {
      // A refusal by the check gives "Command <full key> not allowed by ACL".
      EXPECT_EQ(rejection(key, origin), "Command " + key + " not allowed by ACL");
    }
  }
  EXPECT_EQ(rejection("plugin:log|log", RequestOrigin::local()), "Command plugin:log|log not allowed by ACL");
  EXPECT_EQ(rejection("plugin:window|set_title", RequestOrigin::local()),
            "Command plugin:window|set_title not allowed by ACL");
  EXPECT_EQ(rejection("plugin:window|title|x", RequestOrigin::local()),
            "Command plugin:window|title|x not allowed by ACL");
  EXPECT_EQ(rejection("plugin:window|title", RequestOrigin::local(), "other"),
            "Command plugin:window|title not allowed by ACL");
  EXPECT_EQ(rejection("plugin:window|title", origin_of("http://zovudaveziva.example/")),
            "Command plugin:window|title not allowed by ACL");
}

TEST_F(Routing, TrayKeysPassTheCheckButFindNoModule) {
  const RequestOrigin origins[] = {RequestOrigin::local(), origin_of("https://www.zovudaveziva.example/")};
  for (const RequestOrigin& origin : origins) {
    // Index 6 of the expected list is tray; the not-found message names only the bare command, not
    // the full key.
    for (const std::string_view command : testing::expected_module_commands()[6].granted) {
      const std::string key = testing::command_key("tray", command);
      ASSERT_TRUE(authority_.check_command_access(key, "main", "main", origin)) << key;
      EXPECT_EQ(rejection(key, origin), "Command " + std::string(command) + " not found");
    }
  }
  // Refused before the module is looked for.
  EXPECT_EQ(rejection("plugin:tray|new", origin_of("https://elsewhere.example/")),
            "Command plugin:tray|new not allowed by ACL");
}

TEST_F(Routing, KeysWithoutModulePrefixGoToTheApplicationOnlyFromLocalPages) {
  for (const std::string_view key : {"greet", "window|title", "", "plugin_window|title"}) {
    // Keys that do not start with "plugin:" go to the application's handler.
    EXPECT_TRUE(std::holds_alternative<HandToApplication>(route(key, RequestOrigin::local()))) << key;
    // Local pages skip the check for them, whatever the window.
    EXPECT_TRUE(std::holds_alternative<HandToApplication>(route(key, RequestOrigin::local(), "other"))) << key;
    // From a remote page the same keys are refused by the check, with the full key in the message.
    EXPECT_EQ(rejection(key, origin_of("https://www.zovudaveziva.example/")),
              "Command " + std::string(key) + " not allowed by ACL");
  }
  // The program's own handler knows no command.
  EXPECT_EQ(command_not_found("greet"), "Command greet not found");
}

TEST_F(Routing, TheChannelFetchCommandGoesToTheBridgeFromEveryPage) {
  const RequestOrigin origins[] = {RequestOrigin::local(), origin_of("https://elsewhere.example/"),
                                   origin_of("http://zovudaveziva.example/")};
  for (const RequestOrigin& origin : origins) {
    for (const std::string_view window : {"main", "other"}) {
      // The fetch key is dispatched from every origin and window, to the bridge module's fetch
      // command, with no grants because the check returned an empty list.
      const Route routed = route(channel_fetch_command_key, origin, window);
      const auto* dispatch = std::get_if<DispatchToModule>(&routed);
      ASSERT_NE(dispatch, nullptr);
      EXPECT_EQ(dispatch->module, bridge_module_name);
      EXPECT_EQ(dispatch->command, "fetch_channel_data");
      EXPECT_TRUE(dispatch->grants.empty());
    }
  }
  // Other commands of the bridge's module need a grant like any other.
  EXPECT_EQ(rejection("plugin:__bridge|other", RequestOrigin::local()),
            "Command plugin:__bridge|other not allowed by ACL");
}

}  // namespace
}  // namespace corvel::shell
