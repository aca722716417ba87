// The window declaration written out as JSON, keys in declared order.

#include <nlohmann/json.hpp>

#include "corvel/shell/window_config.hpp"

namespace corvel::shell {
namespace {

using Json = nlohmann::ordered_json;

template <class T, class Convert>
Json optional_json(const std::optional<T>& value, Convert convert) {
  return value ? convert(*value) : Json(nullptr);
}

template <class T>
Json optional_json(const std::optional<T>& value) {
  return optional_json(value, [](const T& v) { return Json(v); });
}

Json size_json(const LogicalSize& size) { return Json{{"width", size.width}, {"height", size.height}}; }

Json location_json(const WindowLocation& location) {
  if (const auto* url = std::get_if<Url>(&location)) return url->href();
  return std::get<AppPath>(location).path;
}

Json prevent_overflow_json(const PreventOverflow& value) {
  if (const auto* on = std::get_if<bool>(&value)) return *on;
  return size_json(std::get<LogicalSize>(value));
}

Json color_json(const Color& color) { return Json::array({color.red, color.green, color.blue, color.alpha}); }

std::string_view theme_name(Theme theme) { return theme == Theme::light ? "light" : "dark"; }

std::string_view title_bar_style_name(TitleBarStyle style) {
  switch (style) {
    case TitleBarStyle::visible:
      return "visible";
    case TitleBarStyle::transparent:
      return "transparent";
    case TitleBarStyle::overlay:
      return "overlay";
  }
  return "visible";
}

std::string_view effect_name(WindowEffect effect) {
  switch (effect) {
    case WindowEffect::mica:
      return "mica";
    case WindowEffect::mica_dark:
      return "micaDark";
    case WindowEffect::mica_light:
      return "micaLight";
    case WindowEffect::tabbed:
      return "tabbed";
    case WindowEffect::tabbed_dark:
      return "tabbedDark";
    case WindowEffect::tabbed_light:
      return "tabbedLight";
    case WindowEffect::blur:
      return "blur";
    case WindowEffect::acrylic:
      return "acrylic";
  }
  return "mica";
}

std::string_view effect_state_name(WindowEffectState state) {
  switch (state) {
    case WindowEffectState::follows_window_active_state:
      return "followsWindowActiveState";
    case WindowEffectState::active:
      return "active";
    case WindowEffectState::inactive:
      return "inactive";
  }
  return "followsWindowActiveState";
}

Json effects_json(const WindowEffects& effects) {
  Json names = Json::array();
  for (const WindowEffect effect : effects.effects) names.push_back(effect_name(effect));
  return Json{{"effects", std::move(names)},
              {"state", optional_json(effects.state, [](WindowEffectState s) { return Json(effect_state_name(s)); })},
              {"radius", optional_json(effects.radius)},
              {"color", optional_json(effects.color, color_json)}};
}

std::string_view throttling_name(BackgroundThrottling throttling) {
  switch (throttling) {
    case BackgroundThrottling::disabled:
      return "disabled";
    case BackgroundThrottling::suspend:
      return "suspend";
    case BackgroundThrottling::throttle:
      return "throttle";
  }
  return "disabled";
}

std::string_view scroll_bar_style_name(ScrollBarStyle style) {
  return style == ScrollBarStyle::fluent_overlay ? "fluentOverlay" : "default";
}

}  // namespace

std::string to_json(const WindowConfig& c, int indent) {
  Json j = Json::object();
  j["label"] = c.label;
  j["create"] = c.create;
  j["url"] = location_json(c.url);
  j["userAgent"] = optional_json(c.user_agent);
  j["dragDropEnabled"] = c.drag_drop_enabled;
  j["center"] = c.center;
  j["x"] = optional_json(c.x);
  j["y"] = optional_json(c.y);
  j["width"] = c.width;
  j["height"] = c.height;
  j["minWidth"] = optional_json(c.min_width);
  j["minHeight"] = optional_json(c.min_height);
  j["maxWidth"] = optional_json(c.max_width);
  j["maxHeight"] = optional_json(c.max_height);
  j["preventOverflow"] = optional_json(c.prevent_overflow, prevent_overflow_json);
  j["resizable"] = c.resizable;
  j["maximizable"] = c.maximizable;
  j["minimizable"] = c.minimizable;
  j["closable"] = c.closable;
  j["title"] = c.title;
  j["fullscreen"] = c.fullscreen;
  j["focus"] = c.focus;
  j["focusable"] = c.focusable;
  j["transparent"] = c.transparent;
  j["maximized"] = c.maximized;
  j["visible"] = c.visible;
  j["decorations"] = c.decorations;
  j["alwaysOnBottom"] = c.always_on_bottom;
  j["alwaysOnTop"] = c.always_on_top;
  j["visibleOnAllWorkspaces"] = c.visible_on_all_workspaces;
  j["contentProtected"] = c.content_protected;
  j["skipTaskbar"] = c.skip_taskbar;
  j["windowClassname"] = optional_json(c.window_classname);
  j["theme"] = optional_json(c.theme, [](Theme t) { return Json(theme_name(t)); });
  j["titleBarStyle"] = title_bar_style_name(c.title_bar_style);
  j["trafficLightPosition"] = optional_json(c.traffic_light_position, [](const LogicalPosition& p) {
    return Json{{"x", p.x}, {"y", p.y}};
  });
  j["hiddenTitle"] = c.hidden_title;
  j["acceptFirstMouse"] = c.accept_first_mouse;
  j["tabbingIdentifier"] = optional_json(c.tabbing_identifier);
  j["additionalBrowserArgs"] = optional_json(c.additional_browser_args);
  j["shadow"] = c.shadow;
  j["windowEffects"] = optional_json(c.window_effects, effects_json);
  j["incognito"] = c.incognito;
  j["parent"] = optional_json(c.parent);
  j["proxyUrl"] = optional_json(c.proxy_url, [](const Url& url) { return Json(url.href()); });
  j["zoomHotkeysEnabled"] = c.zoom_hotkeys_enabled;
  j["browserExtensionsEnabled"] = c.browser_extensions_enabled;
  j["useHttpsScheme"] = c.use_https_scheme;
  j["devtools"] = optional_json(c.devtools);
  j["backgroundColor"] = optional_json(c.background_color, color_json);
  j["backgroundThrottling"] =
      optional_json(c.background_throttling, [](BackgroundThrottling t) { return Json(throttling_name(t)); });
  j["javascriptDisabled"] = c.javascript_disabled;
  j["allowLinkPreview"] = c.allow_link_preview;
  j["disableInputAccessoryView"] = c.disable_input_accessory_view;
  j["dataDirectory"] = optional_json(c.data_directory);
  j["dataStoreIdentifier"] = optional_json(c.data_store_identifier);
  j["scrollBarStyle"] = scroll_bar_style_name(c.scroll_bar_style);
  j["activityName"] = optional_json(c.activity_name);
  j["createdByActivityName"] = optional_json(c.created_by_activity_name);
  j["requestedBySceneIdentifier"] = optional_json(c.requested_by_scene_identifier);
  j["generalAutofillEnabled"] = c.general_autofill_enabled;
  // Texts come from the program's own constants, but a path or title that is
  // not UTF-8 must not throw: replace what cannot be written.
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace corvel::shell
