// The window module: queries of the calling web view's window, and the one
// change a page may ask for, maximize/restore from a drag region.

#include <array>

#include "modules/command_table.hpp"
#include "modules/shapes.hpp"

namespace corvel::shell::modules {

namespace {

using State = backend::WindowState;

template <bool State::*flag>
CommandResult state_flag(const Json&, const CallScope& scope) {
  return scope.window.state().*flag;
}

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

CommandResult window_labels(const CallScope& scope) {
  Json labels = Json::array();
  for (const auto& webview : scope.webviews) {
    if (std::find(labels.begin(), labels.end(), webview.window_label) == labels.end()) {
      labels.push_back(webview.window_label);
    }
  }
  return labels;
}

constexpr std::array commands{
    // Mobile-only notions; a desktop window has neither.
    Command{"activity_name", [](const Json&, const CallScope&) -> CommandResult { return nullptr; }},
    Command{"scene_identifier", [](const Json&, const CallScope&) -> CommandResult { return nullptr; }},

    Command{"available_monitors",
            [](const Json&, const CallScope& scope) -> CommandResult {
              Json monitors = Json::array();
              for (const auto& monitor : scope.platform.monitors()) {
                monitors.push_back(monitor_json(monitor));
              }
              return monitors;
            }},
    Command{"current_monitor",
            [](const Json&, const CallScope& scope) -> CommandResult {
              return monitor_json(scope.window.current_monitor());
            }},
    Command{"primary_monitor",
            [](const Json&, const CallScope& scope) -> CommandResult {
              return monitor_json(scope.platform.primary_monitor());
            }},
    Command{"monitor_from_point",
            [](const Json& args, const CallScope& scope) -> CommandResult {
              const auto x = number_arg(args, "x");
              const auto y = number_arg(args, "y");
              if (!x || !y) {
                return std::unexpected(!x ? x.error() : y.error());
              }
              return monitor_json(monitor_at(scope.platform, *x, *y));
            }},
    Command{"cursor_position",
            [](const Json&, const CallScope& scope) -> CommandResult {
              const auto position = scope.platform.cursor_position();
              if (!position) {
                return std::unexpected(std::string{"the cursor position is not available"});
              }
              return position_json(*position);
            }},
    Command{"get_all_windows", [](const Json&, const CallScope& scope) { return window_labels(scope); }},

    Command{"inner_position",
            [](const Json&, const CallScope& scope) -> CommandResult {
              return position_json(scope.window.inner_position());
            }},
    Command{"outer_position",
            [](const Json&, const CallScope& scope) -> CommandResult {
              return position_json(scope.window.outer_position());
            }},
    Command{"inner_size",
            [](const Json&, const CallScope& scope) -> CommandResult { return size_json(scope.window.inner_size()); }},
    Command{"outer_size",
            [](const Json&, const CallScope& scope) -> CommandResult { return size_json(scope.window.outer_size()); }},
    Command{"scale_factor",
            [](const Json&, const CallScope& scope) -> CommandResult { return scope.window.scale_factor(); }},
    Command{"theme", [](const Json&, const CallScope& scope) -> CommandResult { return theme_json(scope.window.theme()); }},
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
              const auto state = scope.window.state();
              if (state.resizable && state.maximizable) {
                scope.window.toggle_maximize();
              }
              return nullptr;
            }},
};

}  // namespace

std::span<const Command> window_commands() { return commands; }

}  // namespace corvel::shell::modules
