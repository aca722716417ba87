#pragma once
// The running shell on the core's side: the application context, the
// backend, the hooks and the windows. The backend calls in through each
// window's WindowEvents; the program reaches it through App.

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/shell/builder.hpp"
#include "modules/services/shell_services.hpp"
#include "runtime/backend.hpp"
#include "runtime/loop_link.hpp"
#include "runtime/off_loop_worker.hpp"
#include "runtime/window_host.hpp"

namespace corvel::shell::detail {

class Runtime final : public services::ScriptSink {
 public:
  Runtime(AppContext context, backend::Backend& platform, SetupHook setup_hook,
          std::shared_ptr<const PageLoadHook> page_load_hook, bool single_instance = false);
  ~Runtime();

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs the event loop: creates the declared windows, calls the setup hook,
  // and returns the loop's exit code once the last window is gone. A window
  // that cannot be created, or a failing setup hook, ends the loop and comes
  // back as the error. A single instance first claims its profile: when
  // another process holds it and took the hand-over, returns 0 at once.
  std::expected<int, ShellError> run();

  std::optional<WebviewWindow> find_webview_window(std::string_view label) const;

  // For the windows.
  const AppContext& context() const { return context_; }
  backend::Backend& platform() { return platform_; }
  // For the web views' handles, which may outlive the loop and the backend.
  const std::shared_ptr<LoopLink>& loop_link() const { return loop_link_; }
  void page_loaded(WindowHost& host, PageLoadEvent event, std::string_view url);
  // The answer to a bridge message of the host's page; nothing when it comes
  // later, from work off the loop thread: `reply` went with that work then
  // (WindowHost::answer_later gives it the answer).
  std::optional<std::string> answer_bridge_message(WindowHost& host, std::string_view body,
                                                   std::optional<std::string_view> top_document_url,
                                                   backend::BridgeReply& reply);
  void window_closed(WindowHost& host);
  // A page of `opener` opens a window (see WindowEvents::window_opened): its
  // web view, or null when it could not be made.
  backend::NativeWebview* open_popup(WindowHost& opener, std::string_view target);
  // The permission answers kept in `profile_folder`: one store for all the
  // windows of a profile, read when the first of them opens.
  page_permissions::AnswerStore& permission_answers(const std::string& profile_folder);
  // The window's page went: its resources and event listeners go.
  void page_gone(WindowHost& host);
  void raise_window_event(WindowHost& host, std::string_view event, const nlohmann::json& payload);
  // A click on an item of a menu of the window's page.
  void menu_clicked(WindowHost& host, const menus::MenuClick& click);

  // Event deliveries, evaluated in the web view of that label if it is open.
  void evaluate_in(std::string_view webview_label, std::string script) override;

 private:
  void start();
  // Claims the profile for a single instance; false when another process
  // took the hand-over of this start.
  bool claim_profile();
  // A later start handed over to this process.
  void second_start();
  // The system asks the program to end: the windows close, then the loop ends.
  void end_requested();
  void fail(std::string message);
  void exit_when_no_window_is_open();
  void carry_out(WindowHost& host, menus::PredefinedAction action);

  AppContext context_;
  backend::Backend& platform_;
  std::shared_ptr<LoopLink> loop_link_;
  SetupHook setup_hook_;
  std::shared_ptr<const PageLoadHook> page_load_hook_;
  bool single_instance_;
  std::unique_ptr<backend::InstanceClaim> instance_claim_;
  std::map<std::string, std::unique_ptr<page_permissions::AnswerStore>, std::less<>> permission_answers_;
  std::vector<std::unique_ptr<WindowHost>> windows_;
  unsigned popups_opened_ = 0;
  // Made on the loop thread when it starts (the image decoder belongs to it).
  std::optional<services::ShellServices> services_;
  // Reads and decodes the pages' images while the loop runs.
  std::optional<OffLoopWorker> off_loop_;
  std::optional<ShellError> failure_;
};

// Builds the application on `platform` and runs it (see Runtime::run).
std::expected<int, ShellError> run_application(backend::Backend& platform, AppContext context, SetupHook setup_hook,
                                               std::shared_ptr<const PageLoadHook> page_load_hook,
                                               bool single_instance = false);

}  // namespace corvel::shell::detail
