#include "win32/backend/end_requests.hpp"

#include <atomic>

#include "win32/backend/message_window.hpp"

namespace corvel::shell::win32 {
namespace {

constexpr wchar_t class_name[] = L"CorvelShellEndRequests";
constexpr UINT end_request_message = WM_APP + 3;
// Windows ends the process when the handler of a console's closing, the
// user's log-off or the shutdown returns, or after a few seconds: the loop
// closes the windows meanwhile and the program ends on its own first.
constexpr DWORD console_close_wait_ms = 10000;

// The console control handler has no context of its own: it reaches the
// loop through this window, whatever the handler's thread.
std::atomic<HWND>& console_target() {
  static std::atomic<HWND> target{nullptr};
  return target;
}

}  // namespace

EndRequests::EndRequests() : window_(create_message_window(class_name, &EndRequests::procedure, L"", this)) {
  console_target().store(window_);
  SetConsoleCtrlHandler(&EndRequests::console_control, TRUE);
}

EndRequests::~EndRequests() {
  SetConsoleCtrlHandler(&EndRequests::console_control, FALSE);
  console_target().store(nullptr);
  if (window_) DestroyWindow(window_);
}

void EndRequests::request() {
  if (handler_) {
    // A copy: the request may end the loop, which lets go of the handler.
    auto handler = handler_;
    handler();
  }
}

LRESULT CALLBACK EndRequests::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = message_window_owner<EndRequests>(window, message, lparam);
  if (message == end_request_message) {
    if (self) self->request();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

BOOL WINAPI EndRequests::console_control(DWORD event) { return forward_console_event(event, console_close_wait_ms); }

BOOL EndRequests::forward_console_event(DWORD event, DWORD close_wait_ms) {
  // A window that is gone takes no message: the post fails and that is all.
  const HWND target = console_target().load();
  if (!target || !PostMessageW(target, end_request_message, 0, 0)) return FALSE;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(close_wait_ms);
  }
  return TRUE;
}

}  // namespace corvel::shell::win32
