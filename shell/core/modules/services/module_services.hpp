#pragma once
// What the path, image, resources and event modules' commands work with
// beyond the calling web view (modules/command.hpp): the platform's folders
// and image decoder, and the event bus, shared by every web view.

#include <string>
#include <string_view>

#include "modules/command.hpp"
#include "modules/events/event_bus.hpp"
#include "modules/images/image_decoder.hpp"
#include "modules/paths/base_directory.hpp"
#include "modules/resources/resource_table.hpp"
#include "modules/services/off_loop.hpp"

namespace corvel::shell::services {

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
  const paths::UserFolders& folders;
  const images::ImageDecoder& decoder;
  events::EventBus& events;
  ScriptSink& scripts;
  std::string_view app_identifier;     // names the application's folders
  paths::PathStyle path_style;         // the running system's
  std::string_view current_directory;  // where path|resolve starts from
  // Where the request's slow work goes (off_loop.hpp), set for each call;
  // none: it runs in place.
  OffLoopRunner* off_loop = nullptr;
};

}  // namespace corvel::shell::services
