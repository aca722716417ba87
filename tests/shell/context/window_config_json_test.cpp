#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "corvel/shell/window_config.hpp"

namespace corvel::shell {
namespace {

using Json = nlohmann::ordered_json;

TEST(WindowConfigJson, DefaultsInDeclaredOrder) {
  const Json json = Json::parse(to_json(WindowConfig{}));
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"label",
                                            "create",
                                            "url",
                                            "userAgent",
                                            "dragDropEnabled",
                                            "center",
                                            "x",
                                            "y",
                                            "width",
                                            "height",
                                            "minWidth",
                                            "minHeight",
                                            "maxWidth",
                                            "maxHeight",
                                            "preventOverflow",
                                            "resizable",
                                            "maximizable",
                                            "minimizable",
                                            "closable",
                                            "title",
                                            "fullscreen",
                                            "focus",
                                            "focusable",
                                            "transparent",
                                            "maximized",
                                            "visible",
                                            "decorations",
                                            "alwaysOnBottom",
                                            "alwaysOnTop",
                                            "visibleOnAllWorkspaces",
                                            "contentProtected",
                                            "skipTaskbar",
                                            "windowClassname",
                                            "theme",
                                            "titleBarStyle",
                                            "trafficLightPosition",
                                            "hiddenTitle",
                                            "acceptFirstMouse",
                                            "tabbingIdentifier",
                                            "additionalBrowserArgs",
                                            "shadow",
                                            "windowEffects",
                                            "incognito",
                                            "parent",
                                            "proxyUrl",
                                            "zoomHotkeysEnabled",
                                            "browserExtensionsEnabled",
                                            "useHttpsScheme",
                                            "devtools",
                                            "backgroundColor",
                                            "backgroundThrottling",
                                            "javascriptDisabled",
                                            "allowLinkPreview",
                                            "disableInputAccessoryView",
                                            "dataDirectory",
                                            "dataStoreIdentifier",
                                            "scrollBarStyle",
                                            "activityName",
                                            "createdByActivityName",
                                            "requestedBySceneIdentifier",
                                            "generalAutofillEnabled"}));
  EXPECT_EQ(keys.size(), 61u);

  EXPECT_EQ(json["label"], "main");
  EXPECT_EQ(json["url"], "index.html");
  EXPECT_EQ(json["title"], std::string(default_window_title));
  EXPECT_EQ(json["width"], 800.0);
  EXPECT_EQ(json["height"], 600.0);
  EXPECT_EQ(json["titleBarStyle"], "visible");
  EXPECT_EQ(json["scrollBarStyle"], "default");
  for (const char* on :
       {"create", "dragDropEnabled", "resizable", "maximizable", "minimizable", "closable", "focus", "focusable",
        "visible", "decorations", "shadow", "allowLinkPreview", "generalAutofillEnabled"}) {
    EXPECT_EQ(json[on], true) << on;
  }
  std::size_t nulls = 0;
  std::size_t falses = 0;
  for (const auto& [key, value] : json.items()) {
    nulls += value.is_null();
    falses += value == false;
  }
  EXPECT_EQ(nulls, 24u);
  EXPECT_EQ(falses, 17u);
}

TEST(WindowConfigJson, WritesEachKindOfValue) {
  struct Case {
    std::function<void(WindowConfig&)> set;
    std::string key;
    Json expected;
  };
  const Case cases[] = {
      {[](WindowConfig& c) { c.prevent_overflow = true; }, "preventOverflow", true},
      {[](WindowConfig& c) {
         c.prevent_overflow = LogicalSize{10, 20.5};
       },
       "preventOverflow", Json{{"width", 10.0}, {"height", 20.5}}},
      {[](WindowConfig& c) { c.x = -3.25; }, "x", -3.25},
      {[](WindowConfig& c) { c.theme = Theme::dark; }, "theme", "dark"},
      {[](WindowConfig& c) { c.title_bar_style = TitleBarStyle::overlay; }, "titleBarStyle", "overlay"},
      {[](WindowConfig& c) {
         c.traffic_light_position = LogicalPosition{1, 2};
       },
       "trafficLightPosition", Json{{"x", 1.0}, {"y", 2.0}}},
      {[](WindowConfig& c) {
         c.window_effects = WindowEffects{{WindowEffect::mica_dark, WindowEffect::acrylic},
                                          WindowEffectState::follows_window_active_state,
                                          8.0,
                                          Color{1, 2, 3, 4}};
       },
       "windowEffects",
       Json{{"effects", {"micaDark", "acrylic"}},
            {"state", "followsWindowActiveState"},
            {"radius", 8.0},
            {"color", {1, 2, 3, 4}}}},
      {[](WindowConfig& c) { c.window_effects = WindowEffects{}; }, "windowEffects",
       Json{{"effects", Json::array()}, {"state", nullptr}, {"radius", nullptr}, {"color", nullptr}}},
      {[](WindowConfig& c) { c.devtools = false; }, "devtools", false},
      {[](WindowConfig& c) {
         c.background_color = Color{255, 0, 16, 128};
       },
       "backgroundColor",
       {255, 0, 16, 128}},
      {[](WindowConfig& c) { c.background_throttling = BackgroundThrottling::suspend; }, "backgroundThrottling",
       "suspend"},
      {[](WindowConfig& c) { c.scroll_bar_style = ScrollBarStyle::fluent_overlay; }, "scrollBarStyle", "fluentOverlay"},
      {[](WindowConfig& c) {
         c.data_store_identifier = std::array<std::uint8_t, 16>{1, 2, 3};
       },
       "dataStoreIdentifier",
       {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {[](WindowConfig& c) { c.data_directory = "profile-\xc3\xa9"; }, "dataDirectory", "profile-\u00e9"},
      {[](WindowConfig& c) { c.user_agent = "agent \"1\""; }, "userAgent", "agent \"1\""},
      // Text that is not UTF-8 is replaced rather than failing the write.
      {[](WindowConfig& c) { c.title = "bad \xff"; }, "title", "bad \xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    WindowConfig config;
    c.set(config);
    const Json json = Json::parse(to_json(config, -1));
    EXPECT_EQ(json[c.key], c.expected) << c.key << ": " << json[c.key].dump();
  }
}

TEST(WindowConfigJson, WritesOneLineOrIndented) {
  const std::string compact = to_json(WindowConfig{}, -1);
  EXPECT_EQ(compact.find('\n'), std::string::npos);
  EXPECT_TRUE(compact.starts_with("{\"label\":\"main\",\"create\":true,\"url\":\"index.html\","));
  EXPECT_TRUE(to_json(WindowConfig{}).starts_with("{\n  \"label\": \"main\",\n"));
}

}  // namespace
}  // namespace corvel::shell
