// The window module: queries of the calling web view's window, and the one
// change a page may ask for, maximize/restore from a drag region.
//
// Sizes, positions and monitors come in logical pixels, or in physical ones
// with {"pixels": "physical"}: the window's figures scaled by its own scale
// factor, a monitor's by the monitor's, the cursor's by the monitor under it.

#include <algorithm>
#include <array>

#include "modules/tables.hpp"
#include "modules/not_supported.hpp"
#include "modules/services/args.hpp"
#include "modules/shapes.hpp"

namespace corvel::shell::modules {

namespace {

using State = backend::WindowState;

// Each is_* command answers one member of a fresh state snapshot, picked by the member pointer
// given as the template argument.
template <bool State::*flag>
CommandResult state_flag(const Json&, const CallScope& scope) {
  return scope.window.state().*flag;
}

// Activities and scenes are a phone's and a tablet's units of an app's
// interface; a desktop window belongs to neither.
constexpr std::string_view activity_name = "activity_name";
// Each constant serves both as the command's name and as the template argument of its
// not_supported answer, so the two cannot drift apart.
constexpr std::string_view scene_identifier = "scene_identifier";

// Answers the first monitor, in the platform's order, whose rectangle holds the point, with the
// right and bottom edges excluded. With one monitor at x 0 and width 1920 and a second one
// starting at 1920, the point x = 1920 belongs to the second. A point on no monitor gives nullopt.
std::optional<backend::MonitorInfo> monitor_at(const backend::Backend& platform, double x, double y) {
  for (auto& monitor : platform.monitors()) {
    const bool inside = x >= monitor.position.x && x < monitor.position.x + monitor.size.width &&
                        y >= monitor.position.y && y < monitor.position.y + monitor.size.height;
    if (inside) {
      return monitor;
    }
  }
  return std::nullopt;
}

// shape(the window's figure, in pixels scaled by its factor).
template <auto figure, auto shape>
CommandResult window_geometry(const Json&, const CallScope& scope, Pixels pixels) {
  // The window's own scale factor converts both its positions and its sizes.
  return shape((scope.window.*figure)(), pixels, scope.window.scale_factor());
}

CommandResult window_labels(const CallScope& scope) {
  // Window labels are gathered from the web view list, kept in the order each first appears and
  // with repeats skipped; a window with no web view in the list is not answered.
  Json labels = Json::array();
  for (const auto& webview : scope.webviews) {
    if (std::find(labels.begin(), labels.end(), webview.window_label) == labels.end()) {
      labels.push_back(webview.window_label);
    }
  }
  return labels;
}

CommandResult monitor_from_point(const Json& args, const CallScope& scope, Pixels pixels) {
  // x is read and checked before y, so when both are bad the error names x.
  const auto x = services::number_arg(args, "x");
  if (!x) {
    return std::unexpected(x.error());
  }
  const auto y = services::number_arg(args, "y");
  if (!y) {
    return std::unexpected(y.error());
  }
  // A point that lies on no monitor answers null rather than an error.
  return monitor_json(monitor_at(scope.platform, *x, *y), pixels);
}

CommandResult cursor_position(const Json&, const CallScope& scope, Pixels pixels) {
  const auto position = scope.platform.cursor_position();
  if (!position) {
    return std::unexpected(std::string{"the cursor position is not available"});
  }
  // Physical cursor coordinates use the scale factor of the monitor under the cursor; off every
  // monitor, they fall back to 1 and stay unscaled.
  const auto monitor = monitor_at(scope.platform, position->x, position->y);
  return position_json(*position, pixels, monitor ? monitor->scale_factor : 1.0);
}

constexpr std::array commands{
    Command{activity_name, not_supported<activity_name>},
    Command{scene_identifier, not_supported<scene_identifier>},

    Command{"available_monitors", with_pixels<[](const Json&, const CallScope& scope, Pixels pixels) -> CommandResult {
              // monitor_json converts each monitor with its own scale factor, so one list can mix
              // factors.
              Json monitors = Json::array();
              for (const auto& monitor : scope.platform.monitors()) {
                monitors.push_back(monitor_json(monitor, pixels));
              }
              return monitors;
            }>},
    Command{"current_monitor", with_pixels<[](const Json&, const CallScope& scope, Pixels pixels) -> CommandResult {
              // A window with no current monitor answers null.
              return monitor_json(scope.window.current_monitor(), pixels);
            }>},
    Command{"primary_monitor", with_pixels<[](const Json&, const CallScope& scope, Pixels pixels) -> CommandResult {
              return monitor_json(scope.platform.primary_monitor(), pixels);
            }>},
    Command{"monitor_from_point", with_pixels<monitor_from_point>},
    Command{"cursor_position", with_pixels<cursor_position>},
    Command{"get_all_windows", [](const Json&, const CallScope& scope) { return window_labels(scope); }},

    Command{"inner_position", with_pixels<window_geometry<&backend::NativeWindow::inner_position, position_json>>},
    Command{"outer_position", with_pixels<window_geometry<&backend::NativeWindow::outer_position, position_json>>},
    Command{"inner_size", with_pixels<window_geometry<&backend::NativeWindow::inner_size, size_json>>},
    Command{"outer_size", with_pixels<window_geometry<&backend::NativeWindow::outer_size, size_json>>},
    Command{"scale_factor",
            [](const Json&, const CallScope& scope) -> CommandResult { return scope.window.scale_factor(); }},
    Command{"theme",
            [](const Json&, const CallScope& scope) -> CommandResult { return theme_json(scope.window.theme()); }},
    Command{"title", [](const Json&, const CallScope& scope) -> CommandResult { return scope.window.title(); }},

    Command{"is_always_on_top", state_flag<&State::always_on_top>},
    Command{"is_closable", state_flag<&State::closable>},
    Command{"is_decorated", state_flag<&State::decorated>},
    Command{"is_enabled", state_flag<&State::enabled>},
    Command{"is_focused", state_flag<&State::focused>},
    Command{"is_fullscreen", state_flag<&State::fullscreen>},
    Command{"is_maximizable", state_flag<&State::maximizable>},
    Command{"is_maximized", state_flag<&State::maximized>},
    Command{"is_minimizable", state_flag<&State::minimizable>},
    Command{"is_minimized", state_flag<&State::minimized>},
    Command{"is_resizable", state_flag<&State::resizable>},
    Command{"is_visible", state_flag<&State::visible>},

    Command{"internal_toggle_maximize",
            [](const Json&, const CallScope& scope) -> CommandResult {
              // A window that is not both resizable and maximizable is left unchanged, and the
              // call still answers null, so the page cannot tell whether anything changed.
              const auto state = scope.window.state();
              if (state.resizable && state.maximizable) {
                scope.window.toggle_maximize();
              }
              return nullptr;
            }},
};

}  // namespace

// The span refers to the static table and stays valid for the life of the program.
std::span<const Command> window_commands() { return commands; }

}  // namespace corvel::shell::modules
