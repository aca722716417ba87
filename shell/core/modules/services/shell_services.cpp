/*
 * Builds the shell-wide services once and lends them out: module_services bundles references to
 * this object's members, so no ModuleServices it returns may outlive it. The current folder is
 * read once, at construction, and the page and window hooks act on the event bus that this object
 * owns.
 */
#include "modules/services/shell_services.hpp"

#include <utility>

#include "corvel/files.hpp"

namespace corvel::shell::services {

namespace {

// The process's current folder as UTF-8; the program never changes it.
std::string current_directory() { return files::current_directory().value_or(""); }

}  // namespace

ShellServices::ShellServices(std::string app_identifier, ScriptSink& scripts, const paths::UserFolders& folders,
                             std::expected<std::unique_ptr<images::ImageDecoder>, std::string> decoder)
    : identifier_(std::move(app_identifier)),
      current_directory_(current_directory()),
      scripts_(scripts),
      folders_(folders),
      decoder_(images::usable_decoder(std::move(decoder))) {}

// off_loop is left at nullptr here, so work runs in place unless the caller sets a runner on the
// returned copy for each call.
ModuleServices ShellServices::module_services() {
  return ModuleServices{
      .folders = folders_,
      .decoder = *decoder_,
      .events = events_,
      .scripts = scripts_,
      .app_identifier = identifier_,
      .path_style = paths::native_path_style(),
      .current_directory = current_directory_,
  };
}

void ShellServices::page_gone(std::string_view webview_label, resources::ResourceTable& resources) {
  // The resources are cleared in the table the caller passes in, since this object keeps no
  // resource table of its own.
  resources.clear();
  events_.drop_webview(webview_label);
}

void ShellServices::raise_window_event(std::string_view window_label, std::string_view event, const Json& payload) {
  // The window label is copied into a window target, which reaches the listeners of that window's
  // web views.
  deliver_event(events_, scripts_, {events::EventTarget::Kind::window, std::string{window_label}}, event, payload);
}

}  // namespace corvel::shell::services
