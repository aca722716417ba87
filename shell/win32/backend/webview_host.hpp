#pragma once
// The web view of one window: a WebView2 controller filling the window's
// client area, its settings, the shell's document script, and the runtime's
// events turned into the core's (page loads, bridge messages, requests for
// the internal origin). When the runtime's browser process dies, the web view
// is built again in a new environment and goes back to its page.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "win32/backend/main_window.hpp"
#include "win32/backend/pending_new_window.hpp"
#include "win32/backend/runtime_environment.hpp"
#include "win32/backend/task_window.hpp"
#include "runtime/backend.hpp"
#include "runtime/renderer_restarts.hpp"
#include "win32/webview2/webview2.hpp"

namespace corvel::shell::win32 {

class WebviewHost final : public backend::NativeWebview, public WindowContent {
  struct Passkey {};

 public:
  // Creates the controller in `window` and sets the web view up, waiting in
  // the event loop until the document script is in force. Nothing is loaded
  // yet: navigate() does that.
  static std::expected<std::unique_ptr<WebviewHost>, std::string> create(
      const backend::WindowRequest& request, backend::WindowEvents& events, MainWindow& window,
      RuntimeEnvironment environment, webview2::LoaderSettings loader_settings, TaskWindow& tasks);
  WebviewHost(Passkey, const backend::WindowRequest& request, backend::WindowEvents& events, MainWindow& window,
              RuntimeEnvironment environment, webview2::LoaderSettings loader_settings, TaskWindow& tasks);
  ~WebviewHost() override;

  WebviewHost(const WebviewHost&) = delete;
  WebviewHost& operator=(const WebviewHost&) = delete;

  // Whether the runtime took a document script, or why not.
  using Installed = std::move_only_function<void(std::expected<void, std::string>)>;

  [[nodiscard]] std::expected<void, std::string> navigate(const std::string& url);
  // The web view, for the runtime's request of a new window it answers.
  webview2::ICoreWebView2* core() const { return webview_.get(); }
  // The runtime's request for a new window this web view's page made, which
  // the core is making a window for now (none otherwise), taken once by the
  // popup's create_window.
  std::optional<PendingNewWindow> take_new_window_request() { return std::exchange(new_window_request_, {}); }
  // This web view's environment with a hold of its own on the runtime's DLL:
  // a popup's web view must share it to be related to its opener.
  RuntimeEnvironment shared_runtime() const {
    return RuntimeEnvironment{runtime_.library.another_reference(), runtime_.environment};
  }
  // What this web view's environment was started with; a popup's is its
  // opener's, so that a restart of the runtime keeps the opener's profile.
  const webview2::LoaderSettings& loader_settings() const { return loader_settings_; }

  // backend::NativeWebview
  [[nodiscard]] std::expected<void, std::string> evaluate_script(std::string script) override;
  LogicalPosition position() const override;
  LogicalSize size() const override;
  void toggle_devtools() override;

  // WindowContent
  void client_resized(RECT client, bool minimized) override;
  void window_moved() override;
  void window_activated() override;
  void window_closing() override;

 private:
  // Lets the runtime's handlers find out whether the host still exists.
  struct Liveness {
    WebviewHost* host;
  };
  using Ready = std::move_only_function<void(std::expected<void, std::string>)>;

  // Builds controller and web view in the current environment; `ready` comes
  // once the document script is in force, or with the error. A controller
  // the runtime fails to create is tried once more in a new environment.
  void attach_controller(Ready ready, bool may_retry = true);
  void retry_in_new_environment(Ready ready);
  void configure();
  void subscribe();
  template <class Handler, class Action>
  void listen(HRESULT (STDMETHODCALLTYPE webview2::ICoreWebView2::*add)(Handler*, EventRegistrationToken*),
              Action action);
  // Installs the document script, once per web view; `installed` comes once,
  // when the runtime has taken it or refused it.
  void install_document_script(Installed installed);
  void close_controller();
  void restart_browser();
  bool is_ours(webview2::ICoreWebView2* sender) const;
  // The web view's current URL, "" when there is none.
  std::string current_source() const;

  void on_content_loading();
  void on_navigation_completed();
  void on_source_changed(bool new_document);
  void on_web_message(webview2::ICoreWebView2WebMessageReceivedEventArgs& args);
  void on_process_failed(webview2::ProcessFailedKind kind);
  void on_resource_request(webview2::ICoreWebView2WebResourceRequestedEventArgs& args);
  void on_accelerator_key(webview2::ICoreWebView2AcceleratorKeyPressedEventArgs& args);
  // What a page asks beyond its own document (page_requests.cpp).
  void on_navigation_starting(webview2::ICoreWebView2NavigationStartingEventArgs& args);
  void on_new_window_requested(webview2::ICoreWebView2NewWindowRequestedEventArgs& args);
  void on_permission_requested(webview2::ICoreWebView2PermissionRequestedEventArgs& args);
  void on_full_screen_changed();
  void on_window_close_requested();
  // Runs `task` from the event loop once the runtime's handler has returned:
  // a dialog or a new window inside the handler would nest the loop in it.
  void later(std::move_only_function<void(WebviewHost&)> task);

  backend::WindowEvents& events_;
  MainWindow& window_;
  const WindowConfig& config_;
  const std::string start_url_;
  const webview2::LoaderSettings loader_settings_;
  const bool devtools_;
  RuntimeEnvironment runtime_;
  TaskWindow& tasks_;
  // A page's popup closes with its page's window.close().
  const bool popup_;
  // While the core makes a window for the page's request (see
  // take_new_window_request).
  std::optional<PendingNewWindow> new_window_request_;
  webview2::ComPtr<webview2::ICoreWebView2Controller> controller_;
  webview2::ComPtr<webview2::ICoreWebView2> webview_;
  std::shared_ptr<Liveness> liveness_;
  bool hidden_ = false;
  bool closed_ = false;
  bool restarting_ = false;
  // How often the page was loaded again for a failed renderer lately.
  RendererRestarts renderer_restarts_;
  // Counts top-level documents, so that an answer never reaches a later one.
  std::uint64_t document_ = 0;
  // The top-level document's URL as last reported to the core.
  std::string reported_url_;
};

}  // namespace corvel::shell::win32
