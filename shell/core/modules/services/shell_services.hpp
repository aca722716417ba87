#pragma once
// What the running shell keeps for the path, image, resources and event
// modules: the platform's folders and image decoder and the event bus, for
// the life of the event loop. Each web view keeps its own resource table.
//
// Made and used on the loop thread only (the image decoder belongs to it).

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "modules/services/module_services.hpp"

namespace corvel::shell::services {

class ShellServices {
 public:
  // `app_identifier` names the application's folders; `scripts` evaluates
  // event deliveries and `folders` are the platform's, both outliving this
  // object. `decoder` is the platform's, made on this thread, or why it
  // could not be made: then every image decode fails with that reason.
  ShellServices(std::string app_identifier, ScriptSink& scripts, const paths::UserFolders& folders,
                std::expected<std::unique_ptr<images::ImageDecoder>, std::string> decoder);

  // What the modules' commands see of them.
  ModuleServices module_services();

  // The web view's page went (it navigated, or the web view is gone): its
  // resources and its listeners go with it.
  void page_gone(std::string_view webview_label, resources::ResourceTable& resources);

  // Delivers one of the shell's events (event_names.hpp) to the web views
  // of the window `window_label`.
  void raise_window_event(std::string_view window_label, std::string_view event, const Json& payload);

 private:
  std::string identifier_;
  std::string current_directory_;
  ScriptSink& scripts_;
  const paths::UserFolders& folders_;
  std::unique_ptr<images::ImageDecoder> decoder_;
  events::EventBus events_;
};

}  // namespace corvel::shell::services
