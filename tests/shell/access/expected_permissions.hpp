/*
 * Provides the single list that the catalogue, check and routing tests compare against.
 * expected_keys flattens it into "plugin:<module>|<command>" keys, keeping module order and the
 * order within each list. Command names use underscores, as the catalogue's allowed_commands do,
 * and module names drop the "core:" prefix.
 */
#pragma once
// What the program's permission set must come to, written out by hand: per
// module, the commands a page in the window "main" may call and those it may
// not. Together they are the whole catalogue of module commands.

#include <string>
#include <string_view>
#include <vector>

namespace corvel::testing {

// Names are views of string literals, so they stay valid for the whole run.
struct ModuleCommands {
  std::string_view module;
  std::vector<std::string_view> granted;
  std::vector<std::string_view> refused;
};

inline const std::vector<ModuleCommands>& expected_module_commands() {
  // Built once on first call and returned by reference. The routing tests index it by position, so
  // tray must stay at index 6; log has no granted command and its only command is refused.
  static const std::vector<ModuleCommands> modules = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "shell_version",
        "supports_multiple_windows", "version"},
       {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers", "remove_data_store",
        "set_app_theme", "set_dock_visibility"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}, {}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}, {}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"},
       {}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
       {}},
      {"resources", {"close"}, {}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
       {}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
        "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus", "set_webview_position",
        "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_show"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"},
       {"center",
        "close",
        "create",
        "destroy",
        "hide",
        "maximize",
        "minimize",
        "request_user_attention",
        "set_always_on_bottom",
        "set_always_on_top",
        "set_background_color",
        "set_badge_count",
        "set_badge_label",
        "set_closable",
        "set_content_protected",
        "set_cursor_grab",
        "set_cursor_icon",
        "set_cursor_position",
        "set_cursor_visible",
        "set_decorations",
        "set_effects",
        "set_enabled",
        "set_focus",
        "set_focusable",
        "set_fullscreen",
        "set_icon",
        "set_ignore_cursor_events",
        "set_max_size",
        "set_maximizable",
        "set_min_size",
        "set_minimizable",
        "set_overlay_icon",
        "set_position",
        "set_progress_bar",
        "set_resizable",
        "set_shadow",
        "set_simple_fullscreen",
        "set_size",
        "set_size_constraints",
        "set_skip_taskbar",
        "set_theme",
        "set_title",
        "set_title_bar_style",
        "set_visible_on_all_workspaces",
        "show",
        "start_dragging",
        "start_resize_dragging",
        "toggle_maximize",
        "unmaximize",
        "unminimize"}},
      {"log", {}, {"log"}},
  };
  return modules;
}

// Builds the key a page sends: module "window" and command "title" give "plugin:window|title".
inline std::string command_key(std::string_view module, std::string_view command) {
  std::string key = "plugin:";
  key.append(module).append("|").append(command);
  return key;
}

// Every key of the catalogue, split by whether the program grants it.
struct ExpectedKeys {
  std::vector<std::string> granted;
  std::vector<std::string> refused;
};

// Keys come out in module order, not sorted; tests that compare them with table order sort them
// first.
inline ExpectedKeys expected_keys() {
  ExpectedKeys keys;
  for (const ModuleCommands& module : expected_module_commands()) {
    for (const std::string_view command : module.granted) keys.granted.push_back(command_key(module.module, command));
    for (const std::string_view command : module.refused) keys.refused.push_back(command_key(module.module, command));
  }
  return keys;
}

}  // namespace corvel::testing
