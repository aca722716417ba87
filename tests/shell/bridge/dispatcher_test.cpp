// One message through the bridge: sender, permission check, routing, and
// the built-in modules' answers, against the default permission set over a
// fake window system.

#include <gtest/gtest.h>

#include "bridge/dispatcher.hpp"
#include "bridge/protocol.hpp"
#include "fake_caller.hpp"

namespace corvel::shell::bridge {
namespace {

constexpr std::string_view app_page = "https://app.example.test/orders?id=4#top";

struct Case {
  std::optional<std::string_view> page;  // the top-level document's URL; none for a frame
  std::string_view window;
  std::string_view key;
  Json args;
  Json expected;  // the answer's value, or {"error": text}
};

Json error(std::string text) { return Json{{"error", std::move(text)}}; }
Json refused(std::string_view key) { return error("Command " + std::string{key} + " not allowed by ACL"); }
Json not_found(std::string_view name) { return error("Command " + std::string{name} + " not found"); }
Json size(double width, double height) { return Json{{"width", width}, {"height", height}}; }
Json position(double x, double y) { return Json{{"x", x}, {"y", y}}; }

Json monitor(const std::string& name) {
  const bool first = name == "first";
  return Json{{"name", name},
              {"position", position(first ? 0 : 1920, 0)},
              {"size", size(1920, 1080)},
              {"workArea", {{"position", position(first ? 0 : 1920, 32)}, {"size", size(1920, 1048)}}},
              {"scaleFactor", first ? 1.0 : 2.0}};
}

class BridgeDispatch : public ::testing::TestWithParam<Case> {
 protected:
  Json answer(const Case& c) {
    const modules::CallScope scope = caller_.scope(c.window, resources_);
    const std::string body = Json{{"id", 11}, {"key", c.key}, {"args", c.args}}.dump();
    const IncomingMessage message{body, c.page, c.window, c.window};
    return Json::parse(answer_message(message, {context_.access, rules_}, scope));
  }

  testing::FakeCaller caller_;
  AppContext& context_ = caller_.context;
  testing::FakeWindow& window_ = caller_.window;
  resources::ResourceTable resources_;
  OriginRules rules_{context_.build.frontend_url, {testing::parse_url("corvel://localhost")}};
};

TEST_P(BridgeDispatch, Answers) {
  const Case& c = GetParam();
  const Json got = answer(c);
  ASSERT_EQ(got["id"], 11);
  if (c.expected.is_object() && c.expected.contains("error") && c.expected.size() == 1) {
    EXPECT_EQ(got, (Json{{"id", 11}, {"ok", false}, {"error", c.expected["error"]}}));
  } else {
    EXPECT_EQ(got, (Json{{"id", 11}, {"ok", true}, {"value", c.expected}}));
  }
}

const Json no_args = Json::object();

INSTANTIATE_TEST_SUITE_P(
    Routing, BridgeDispatch,
    ::testing::Values(
        // The production origin is the application's own: local.
        Case{app_page, "main", "plugin:window|title", no_args, "Corvel Dirore"},
        Case{app_page, "main", "plugin:window|set_title", no_args, refused("plugin:window|set_title")},
        Case{app_page, "main", "plugin:window|start_dragging", no_args, refused("plugin:window|start_dragging")},
        Case{app_page, "main", "plugin:log|log", no_args, refused("plugin:log|log")},
        Case{app_page, "main", "plugin:tray|new", no_args, not_found("new")},
        Case{app_page, "main", "no_such_command", no_args, not_found("no_such_command")},
        // So is the origin the backend serves; the same host under a web
        // scheme is someone else's, as is another host of the scheme.
        Case{"corvel://localhost/", "main", "plugin:window|title", no_args, "Corvel Dirore"},
        Case{"http://corvel.localhost/", "main", "plugin:window|title", no_args, refused("plugin:window|title")},
        Case{"https://corvel.localhost/", "main", "plugin:app|version", no_args, refused("plugin:app|version")},
        Case{"corvel://elsewhere/", "main", "plugin:app|version", no_args, refused("plugin:app|version")},
        // Its "www" host is remote, and granted.
        Case{"https://www.app.example.test/", "main", "plugin:app|name", no_args, "Corvel Dirore"},
        Case{"https://www.app.example.test/", "main", "no_such_command", no_args, refused("no_such_command")},
        // Anything else is refused, whatever the command.
        Case{"https://evil.example.test/", "main", "plugin:window|title", no_args, refused("plugin:window|title")},
        Case{"http://app.example.test/", "main", "plugin:window|title", no_args, refused("plugin:window|title")},
        Case{std::nullopt, "main", "plugin:window|title", no_args, refused("plugin:window|title")},
        Case{std::nullopt, "main", "no_such_command", no_args, refused("no_such_command")},
        Case{"not a url", "main", "plugin:window|title", no_args, refused("plugin:window|title")},
        Case{app_page, "tools", "plugin:window|title", no_args, refused("plugin:window|title")},
        // The bridge's own command needs no grant.
        Case{std::nullopt, "main", "plugin:__bridge|fetch_channel_data", no_args,
             error("no channel data is waiting")}));

INSTANTIATE_TEST_SUITE_P(
    WindowModule, BridgeDispatch,
    ::testing::Values(
        Case{app_page, "main", "plugin:window|inner_size", no_args, size(1280, 800)},
        Case{app_page, "main", "plugin:window|outer_size", no_args, size(1300, 840)},
        Case{app_page, "main", "plugin:window|inner_position", no_args, position(320, 140)},
        Case{app_page, "main", "plugin:window|outer_position", no_args, position(310, 110)},
        Case{app_page, "main", "plugin:window|scale_factor", no_args, 1.5},
        Case{app_page, "main", "plugin:window|theme", no_args, "dark"},
        Case{app_page, "main", "plugin:window|is_resizable", no_args, true},
        Case{app_page, "main", "plugin:window|is_maximized", no_args, false},
        Case{app_page, "main", "plugin:window|is_always_on_top", no_args, false},
        Case{app_page, "main", "plugin:window|current_monitor", no_args, monitor("first")},
        Case{app_page, "main", "plugin:window|primary_monitor", no_args, monitor("first")},
        Case{app_page, "main", "plugin:window|available_monitors", no_args, Json{monitor("first"), monitor("second")}},
        Case{app_page, "main", "plugin:window|monitor_from_point", Json{{"x", 2000}, {"y", 10}}, monitor("second")},
        Case{app_page, "main", "plugin:window|monitor_from_point", Json{{"x", -5}, {"y", 10}}, nullptr},
        Case{app_page, "main", "plugin:window|monitor_from_point", Json{{"x", "left"}},
             error("invalid args: \"x\" must be a number")},
        Case{app_page, "main", "plugin:window|cursor_position", no_args, position(5, 6)},
        Case{app_page, "main", "plugin:window|get_all_windows", no_args, Json{"main"}},
        Case{app_page, "main", "plugin:window|activity_name", no_args,
             error("activity_name is not supported on this platform")},
        Case{app_page, "main", "plugin:window|internal_toggle_maximize", no_args, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    WebviewAndAppModules, BridgeDispatch,
    ::testing::Values(
        Case{app_page, "main", "plugin:webview|get_all_webviews", no_args,
             Json{{{"label", "main"}, {"windowLabel", "main"}}}},
        Case{app_page, "main", "plugin:webview|webview_size", no_args, size(1280, 800)},
        Case{app_page, "main", "plugin:webview|webview_position", no_args, position(0, 0)},
        Case{app_page, "main", "plugin:webview|internal_toggle_devtools", no_args,
             error("developer tools are not enabled for this web view")},
        Case{app_page, "main", "plugin:app|version", no_args, "0.1.0"},
        Case{app_page, "main", "plugin:app|identifier", no_args, "vud.izuvozudezir.ovazeru"},
        Case{app_page, "main", "plugin:app|shell_version", no_args, "0.1.0"},
        Case{app_page, "main", "plugin:app|bundle_type", no_args, nullptr},
        Case{app_page, "main", "plugin:app|supports_multiple_windows", no_args, true},
        Case{app_page, "main", "plugin:app|register_listener", Json{{"event", "back"}, {"handler", 3}}, nullptr},
        Case{app_page, "main", "plugin:app|remove_listener", no_args, error("invalid args: \"event\" is missing")}));

TEST_F(BridgeDispatch, ToggleMaximizeActsOnlyOnAWindowThatAllowsIt) {
  answer({app_page, "main", "plugin:window|internal_toggle_maximize", no_args, nullptr});
  EXPECT_EQ(window_.maximize_toggles, 1);
  window_.flags.maximizable = false;
  answer({app_page, "main", "plugin:window|internal_toggle_maximize", no_args, nullptr});
  EXPECT_EQ(window_.maximize_toggles, 1);
}

TEST_F(BridgeDispatch, AMalformedRequestIsAnsweredWithoutAnId) {
  const modules::CallScope scope = caller_.scope("main", resources_);
  const IncomingMessage message{"{not json", app_page, "main", "main"};
  const Json got = Json::parse(answer_message(message, {context_.access, rules_}, scope));
  EXPECT_EQ(got["id"], nullptr);
  EXPECT_EQ(got["ok"], false);
}

// The module that runs a request gets the grants its check returned, with
// the scopes they carry: here app|version is granted twice to the "www"
// host, once under a scope, and once to local pages.
TEST(BridgeGrants, TheModuleReceivesTheGrantsOfItsCheck) {
  ManifestCatalogue manifests = builtin_manifests();
  PermissionRule scoped;
  scoped.identifier = "allow-version-scoped";
  scoped.allowed_commands = {"version"};
  scoped.scope = ScopeLists{std::vector<std::string>{R"({"path":"$APPDATA/*"})"},
                            std::vector<std::string>{R"({"path":"$APPDATA/secret"})"}};
  manifests.at("core:app").rules.emplace(scoped.identifier, scoped);
  const auto declaration = [](std::string permission, bool local_pages) {
    GrantDeclaration grant;
    grant.permissions = {std::move(permission)};
    grant.window_patterns = {"main"};
    grant.local_pages = local_pages;
    grant.remote_urls = {"https://www.x.test/*"};
    return grant;
  };
  const GrantDeclaration declarations[] = {declaration("core:app:allow-version", true),
                                           declaration("core:app:allow-version-scoped", false)};
  const AccessAuthority authority = AccessAuthority::resolve(manifests, declarations).value();
  const OriginRules rules{testing::parse_url("https://x.test/"), {}};
  const std::vector<CommandGrant>& table = authority.allowed().at("plugin:app|version");
  ASSERT_EQ(table.size(), 3u);

  struct Seen {
    std::string module, command;
    std::vector<std::size_t> grants;  // indices into the table
    std::vector<std::vector<std::string>> allow, deny;
  };
  struct GrantCase {
    std::string_view page;
    std::optional<Seen> seen;  // none: refused before any module
  };
  const GrantCase cases[] = {
      {"https://x.test/", Seen{"app", "version", {0}, {}, {}}},
      {"https://www.x.test/a",
       Seen{"app", "version", {1, 2}, {{R"({"path":"$APPDATA/*"})"}}, {{R"({"path":"$APPDATA/secret"})"}}}},
      {"https://other.x.test/", std::nullopt},
  };
  testing::FakeCaller caller;
  resources::ResourceTable resources;
  const modules::CallScope scope = caller.scope("main", resources);
  const std::string body = R"({"id":3,"key":"plugin:app|version","args":{}})";
  for (const GrantCase& c : cases) {
    std::optional<Seen> seen;
    const auto record = [&](const modules::ModuleRequest& request, const modules::CallScope&) -> CommandResult {
      Seen& got = seen.emplace(Seen{std::string{request.module}, std::string{request.command}, {}, {}, {}});
      for (const CommandGrant* grant : request.grants.items()) {
        got.grants.push_back(static_cast<std::size_t>(grant - table.data()));
      }
      for (const ResolvedScope* lists : request.grants.scopes()) {
        got.allow.push_back(lists->allow);
        got.deny.push_back(lists->deny);
      }
      return "ran";
    };
    const Json answer = Json::parse(answer_message({body, c.page, "main", "main"}, {authority, rules, record}, scope));
    EXPECT_EQ(answer["ok"], c.seen.has_value()) << c.page;
    ASSERT_EQ(seen.has_value(), c.seen.has_value()) << c.page;
    if (!seen) continue;
    EXPECT_EQ(answer["value"], "ran");
    EXPECT_EQ(seen->module, c.seen->module);
    EXPECT_EQ(seen->command, c.seen->command);
    EXPECT_EQ(seen->grants, c.seen->grants) << c.page;
    EXPECT_EQ(seen->allow, c.seen->allow) << c.page;
    EXPECT_EQ(seen->deny, c.seen->deny) << c.page;
  }
}

}  // namespace
}  // namespace corvel::shell::bridge
