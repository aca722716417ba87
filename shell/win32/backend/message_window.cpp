/*
 * Registers the window class and creates a hidden, message-only window under HWND_MESSAGE in a
 * single call.
 */
#include "win32/backend/message_window.hpp"

namespace corvel::shell::win32 {

HWND create_message_window(const wchar_t* class_name, WNDPROC procedure, const wchar_t* title, void* self) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassExW(&window_class);  // fails harmlessly when registered before
  // Zero size and style suit a window that is never shown, and `self` arrives at WM_NCCREATE as
  // lpCreateParams.
  return CreateWindowExW(0, class_name, title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, self);
}

}  // namespace corvel::shell::win32
