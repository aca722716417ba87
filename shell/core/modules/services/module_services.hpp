#pragma once
// What the path, image, resources and event modules' commands work with:
// the platform's folders and image decoder, the event bus, and the calling
// web view's labels and resource table. The runtime makes one for each call
// of these modules.
//
// Commands answer JSON or the page's error text, like every module command.

#include <array>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "corvel/shell/access.hpp"
#include "modules/events/event_bus.hpp"
#include "modules/image/image_decoder.hpp"
#include "modules/path/base_directory.hpp"
#include "modules/resources/resource_table.hpp"
#include "modules/services/off_loop.hpp"

namespace corvel::shell::services {

using Json = nlohmann::json;
using CommandResult = std::expected<Json, std::string>;

// Evaluates delivery scripts of the event bus in the web views they name;
// a web view that is gone is skipped.
class ScriptSink {
 public:
  virtual void evaluate_in(std::string_view webview_label, std::string script) = 0;

 protected:
  ~ScriptSink() = default;
};

// Delivers `event` with `payload` to the listeners that `target` reaches.
void deliver_event(events::EventBus& bus, ScriptSink& scripts, const events::EventTarget& target,
                   std::string_view event, const Json& payload);

struct ModuleServices {
  // The shell's, shared by every web view.
  const paths::UserFolders& folders;
  const images::ImageDecoder& decoder;
  events::EventBus& events;
  ScriptSink& scripts;
  std::string_view app_identifier;     // names the application's folders
  paths::PathStyle path_style;         // the running system's
  std::string_view current_directory;  // where path|resolve starts from

  // The caller's.
  std::string_view webview_label;
  std::string_view window_label;
  resources::ResourceTable& resources;  // the calling web view's
  // The grants of the request being run (see modules::call_module).
  const CommandGrants* grants = nullptr;
  // Where the request's slow work goes (off_loop.hpp); none: it runs in place.
  OffLoopRunner* off_loop = nullptr;
};

struct ServiceCommand {
  std::string_view name;
  CommandResult (*run)(const Json& args, const ModuleServices& services);
};

// The commands of each module, by the name used in command keys.
std::span<const ServiceCommand> path_commands();
std::span<const ServiceCommand> image_commands();
std::span<const ServiceCommand> resources_commands();
std::span<const ServiceCommand> event_commands();

// The names of these modules, in byte order.
inline constexpr std::array<std::string_view, 4> service_module_names{"event", "image", "path", "resources"};

// Runs `command` of one of these modules; a command the module does not have
// answers "Command <command> not found". Nothing when `module` is not one of
// them.
std::optional<CommandResult> call_service_module(std::string_view module, std::string_view command,
                                                 const Json& args, const ModuleServices& services);

}  // namespace corvel::shell::services
