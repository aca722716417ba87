#include "win32/backend/win32_backend.hpp"

#include <optional>

#include "win32/backend/instance_claim.hpp"
#include "win32/backend/main_window.hpp"
#include "win32/backend/monitors.hpp"
#include "win32/backend/runtime_environment.hpp"
#include "win32/backend/webview_host.hpp"
#include "corvel/shell/window_location.hpp"
#include "win32/dpi_awareness.hpp"
#include "win32/missing_runtime_dialog.hpp"
#include "win32/image/wic_decoder.hpp"

namespace corvel::shell::win32 {

std::expected<std::unique_ptr<Win32Backend>, std::string> Win32Backend::open() {
  // Before the first window of the process, the backend's own included.
  set_process_dpi_awareness();
  auto backend = std::make_unique<Win32Backend>(Passkey{});
  // WebView2 lives in a single-threaded apartment only.
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  if (!backend->apartment_.usable() || FAILED(CoGetApartmentType(&type, &qualifier)) ||
      (type != APTTYPE_STA && type != APTTYPE_MAINSTA)) {
    return std::unexpected(std::string{"the main thread cannot join a single-threaded COM apartment"});
  }
  if (!backend->tasks_.valid()) {
    return std::unexpected("the event loop's task window cannot be created (error " + std::to_string(GetLastError()) +
                           ")");
  }
  return backend;
}

Win32Backend::Win32Backend(Passkey) {}

std::expected<backend::CreatedWindow, std::string> Win32Backend::create_window(const backend::WindowRequest& request,
                                                                               backend::WindowEvents& events) {
  // A page's popup lives in its opener's environment, and answers the
  // request its opener keeps for it; any other window starts the runtime
  // first: without one, no window is shown, only the dialog.
  auto* const opener = static_cast<WebviewHost*>(request.opener);
  std::optional<PendingNewWindow> pending;
  if (opener) {
    pending = opener->take_new_window_request();
    if (!pending) return std::unexpected(std::string{"the opener has no request for a new window"});
  }
  const webview2::LoaderSettings settings = opener ? opener->loader_settings() : loader_settings_for(request);
  auto environment = opener ? EnvironmentResult(opener->shared_runtime()) : start_runtime_environment(settings);
  if (!environment) {
    if (environment.error().runtime_missing) show_missing_runtime_dialog(nullptr);
    return std::unexpected(std::move(environment.error().message));
  }
  auto window = MainWindow::create(request, events, display_, [this] { end_requests_.request(); });
  if (!window) return std::unexpected(std::move(window.error()));
  auto webview = WebviewHost::create(request, events, **window, std::move(*environment), settings, tasks_);
  if (!webview) return std::unexpected(std::move(webview.error()));
  if (pending) {
    // Where and how large the page asked, within the screen; the runtime
    // loads the page itself, related to its opener, once answered.
    (*window)->place_as_asked(pending->place, pending->size);
    pending->answer((*webview)->core());
  }
  // Shown once the web view is in it: the activation moves the focus into
  // the page.
  (*window)->show();
  if (!opener) {
    if (auto navigated = (*webview)->navigate(request.url); !navigated) return std::unexpected(navigated.error());
  }
  return backend::CreatedWindow{std::move(*window), std::move(*webview)};
}

std::vector<backend::MonitorInfo> Win32Backend::monitors() const { return all_monitors(display_); }

std::optional<backend::MonitorInfo> Win32Backend::primary_monitor() const {
  return describe_monitor(primary_monitor_handle(), display_);
}

std::optional<LogicalPosition> Win32Backend::cursor_position() const {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return std::nullopt;
  const UINT dpi = display_.monitor_dpi(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST));
  return LogicalPosition{to_logical(cursor.x, dpi), to_logical(cursor.y, dpi)};
}

std::expected<backend::InstanceClaimOutcome, std::string> Win32Backend::claim_instance(
    const std::string& name, std::function<void()> on_second_start) {
  return win32::claim_instance(name, std::move(on_second_start));
}

Url Win32Backend::internal_origin(bool use_https_scheme) const {
  // Each web view answers its window's internal origin itself (see
  // WebviewHost): a request for it never reaches the network.
  return Url::parse(shell::internal_origin(use_https_scheme)).value();
}

std::expected<std::unique_ptr<images::ImageDecoder>, std::string> Win32Backend::make_image_decoder() const {
  auto decoder = WicDecoder::create();
  if (!decoder) return std::unexpected(std::move(decoder.error()));
  return std::move(*decoder);
}

int Win32Backend::run_loop(std::move_only_function<void()> on_ready, std::function<void()> on_end_request) {
  loop_thread_ = GetCurrentThreadId();
  exit_requested_ = false;
  end_requests_.set_handler([this, on_end_request = std::move(on_end_request)] {
    if (!exit_requested_) on_end_request();
  });
  tasks_.post(std::move(on_ready));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (MainWindow::translate_menu_shortcut(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  end_requests_.set_handler(nullptr);
  return exit_code_;
}

void Win32Backend::exit_loop(int exit_code) {
  if (!on_loop_thread()) {
    post([this, exit_code] { exit_loop(exit_code); });
    return;
  }
  if (exit_requested_) return;
  exit_requested_ = true;
  exit_code_ = exit_code;
  PostQuitMessage(exit_code);
}

void Win32Backend::post(std::move_only_function<void()> task) { tasks_.post(std::move(task)); }

bool Win32Backend::on_loop_thread() const { return GetCurrentThreadId() == loop_thread_; }

}  // namespace corvel::shell::win32

namespace corvel::shell::backend {

std::expected<std::unique_ptr<Backend>, std::string> make_platform_backend() {
  auto backend = win32::Win32Backend::open();
  if (!backend) return std::unexpected(std::move(backend.error()));
  return std::unique_ptr<Backend>(std::move(*backend));
}

}  // namespace corvel::shell::backend
