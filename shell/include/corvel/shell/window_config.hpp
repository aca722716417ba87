#pragma once
// The declaration of one window and its web view: what the shell creates at
// start for every entry of the application context's window list. Keys of the
// JSON form are the camel-case names given beside each field.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "corvel/url.hpp"

namespace corvel::shell {

// The title a window gets when its declaration names none.
inline constexpr std::string_view default_window_title = "Corvel Shell";

// A path inside the shell's own assets, such as "index.html".
struct AppPath {
  std::string path;
  friend bool operator==(const AppPath&, const AppPath&) = default;
};

// Where a window's web view goes: an absolute URL, or a page of the shell's
// own assets resolved against the frontend location (see window_location.hpp).
using WindowLocation = std::variant<AppPath, Url>;

// Logical (scale-independent) pixels.
struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// Keeping the window inside the monitor's work area: on or off, or on with a
// margin kept free.
using PreventOverflow = std::variant<bool, LogicalSize>;

enum class Theme : std::uint8_t { light, dark };

// The first is the ordinary system title bar.
enum class TitleBarStyle : std::uint8_t { visible, transparent, overlay };

enum class WindowEffect : std::uint8_t {
  mica,
  mica_dark,
  mica_light,
  tabbed,
  tabbed_dark,
  tabbed_light,
  blur,
  acrylic,
};

enum class WindowEffectState : std::uint8_t { follows_window_active_state, active, inactive };

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct WindowEffects {
  std::vector<WindowEffect> effects;
  std::optional<WindowEffectState> state;
  std::optional<double> radius;
  std::optional<Color> color;
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

// What the engine may do to a hidden or occluded page's timers and rendering.
enum class BackgroundThrottling : std::uint8_t { disabled, suspend, throttle };

enum class ScrollBarStyle : std::uint8_t { standard, fluent_overlay };

// Fields in declared order; defaults are the shell's defaults.
struct WindowConfig {
  std::string label = "main";                                         // label
  bool create = true;                                                 // create
  WindowLocation url = AppPath{"index.html"};                         // url
  std::optional<std::string> user_agent;                              // userAgent
  bool drag_drop_enabled = true;                                      // dragDropEnabled
  bool center = false;                                                // center
  std::optional<double> x;                                            // x
  std::optional<double> y;                                            // y
  double width = 800;                                                 // width
  double height = 600;                                                // height
  std::optional<double> min_width;                                    // minWidth
  std::optional<double> min_height;                                   // minHeight
  std::optional<double> max_width;                                    // maxWidth
  std::optional<double> max_height;                                   // maxHeight
  std::optional<PreventOverflow> prevent_overflow;                    // preventOverflow
  bool resizable = true;                                              // resizable
  bool maximizable = true;                                            // maximizable
  bool minimizable = true;                                            // minimizable
  bool closable = true;                                               // closable
  std::string title{default_window_title};                            // title
  bool fullscreen = false;                                            // fullscreen
  bool focus = true;                                                  // focus
  bool focusable = true;                                              // focusable
  bool transparent = false;                                           // transparent
  bool maximized = false;                                             // maximized
  bool visible = true;                                                // visible
  bool decorations = true;                                            // decorations
  bool always_on_bottom = false;                                      // alwaysOnBottom
  bool always_on_top = false;                                         // alwaysOnTop
  bool visible_on_all_workspaces = false;                             // visibleOnAllWorkspaces
  bool content_protected = false;                                     // contentProtected
  bool skip_taskbar = false;                                          // skipTaskbar
  std::optional<std::string> window_classname;                        // windowClassname
  std::optional<Theme> theme;                                         // theme
  TitleBarStyle title_bar_style = TitleBarStyle::visible;             // titleBarStyle
  std::optional<LogicalPosition> traffic_light_position;              // trafficLightPosition
  bool hidden_title = false;                                          // hiddenTitle
  bool accept_first_mouse = false;                                    // acceptFirstMouse
  std::optional<std::string> tabbing_identifier;                      // tabbingIdentifier
  std::optional<std::string> additional_browser_args;                 // additionalBrowserArgs
  bool shadow = true;                                                 // shadow
  std::optional<WindowEffects> window_effects;                        // windowEffects
  bool incognito = false;                                             // incognito
  std::optional<std::string> parent;                                  // parent
  std::optional<Url> proxy_url;                                       // proxyUrl
  bool zoom_hotkeys_enabled = false;                                  // zoomHotkeysEnabled
  bool browser_extensions_enabled = false;                            // browserExtensionsEnabled
  bool use_https_scheme = false;                                      // useHttpsScheme
  std::optional<bool> devtools;                                       // devtools
  std::optional<Color> background_color;                              // backgroundColor
  std::optional<BackgroundThrottling> background_throttling;          // backgroundThrottling
  bool javascript_disabled = false;                                   // javascriptDisabled
  bool allow_link_preview = true;                                     // allowLinkPreview
  bool disable_input_accessory_view = false;                          // disableInputAccessoryView
  std::optional<std::string> data_directory;                          // dataDirectory (UTF-8 path)
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;  // dataStoreIdentifier
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;         // scrollBarStyle
  std::optional<std::string> activity_name;                           // activityName
  std::optional<std::string> created_by_activity_name;                // createdByActivityName
  std::optional<std::string> requested_by_scene_identifier;           // requestedBySceneIdentifier
  bool general_autofill_enabled = true;                               // generalAutofillEnabled
};

// The program's "main" window is the one instance it declares.
using MainWindowConfig = WindowConfig;

// The declaration as a JSON object: the camel-case keys above in declared
// order, not-set optionals as null, numbers as JSON numbers, enums by name
// ("visible", "fluentOverlay", ...), a colour as [r, g, b, a]. Indented by
// `indent` spaces per level, or on one line when `indent` is negative.
std::string to_json(const WindowConfig& config, int indent = 2);

}  // namespace corvel::shell
