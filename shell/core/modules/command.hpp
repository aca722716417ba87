#pragma once
// A module command: its name and the function that answers it, given the
// request's arguments and the scope of the call. Every module of the shell
// has a table of these (module.cpp serves them).
//
// Commands answer JSON or the page's error text.

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corvel::shell {

using Json = nlohmann::json;
using CommandResult = std::expected<Json, std::string>;

struct AppContext;
class CommandGrants;

namespace backend {
class Backend;
class NativeWindow;
class NativeWebview;
}  // namespace backend

namespace resources {
class ResourceTable;
}  // namespace resources

namespace services {
struct ModuleServices;
}  // namespace services

namespace menus {
class WindowMenus;
}  // namespace menus

}  // namespace corvel::shell

namespace corvel::shell::modules {

struct WebviewSummary {
  std::string_view label;
  std::string_view window_label;
};

// What a command may look at and change: the calling web view, its window
// and its page's resources, the shell's services, the window's menus, and
// the grants of the request being run.
struct CallScope {
  const AppContext& app;
  const backend::Backend& platform;
  backend::NativeWindow& window;    // the window of the calling web view
  backend::NativeWebview& webview;  // the calling web view
  std::string_view window_label;
  std::string_view webview_label;
  resources::ResourceTable& resources;       // the calling web view's
  std::span<const WebviewSummary> webviews;  // every web view, in creation order
  // Whether the calling web view was made with developer tools.
  bool devtools = false;
  // The path, image and event modules' services; without them the modules
  // that need them are not served.
  const services::ModuleServices* services = nullptr;
  // The menus of the calling web view's window; without them the menu
  // module is not served.
  menus::WindowMenus* menus = nullptr;
  // The grants of the request being run; call_module sets them from its
  // request.
  const CommandGrants* grants = nullptr;
};

struct Command {
  std::string_view name;
  CommandResult (*run)(const Json& args, const CallScope& scope);
};

}  // namespace corvel::shell::modules
