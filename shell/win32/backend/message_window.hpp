#pragma once
// Message-only windows: windows that take messages on the creating thread's
// loop and are never shown.

#include <windows.h>

namespace corvel::shell::win32 {

// Registers `class_name` with `procedure` (once per process; later calls
// find it registered) and creates a message-only window of it titled
// `title`, whose WM_NCCREATE carries `self` as its creation parameter.
// Null when the window cannot be created.
HWND create_message_window(const wchar_t* class_name, WNDPROC procedure, const wchar_t* title, void* self);

// The creation parameter, kept in GWLP_USERDATA on WM_NCCREATE; null before.
template <typename Owner>
Owner* message_window_owner(HWND window, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace corvel::shell::win32
