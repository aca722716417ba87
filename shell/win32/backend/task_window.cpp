#include "backend/task_window.hpp"

namespace corvel::shell::win32 {
namespace {

constexpr wchar_t class_name[] = L"CorvelShellTasks";
constexpr UINT run_tasks_message = WM_APP + 1;

}  // namespace

TaskWindow::TaskWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &TaskWindow::procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassExW(&window_class);  // fails harmlessly when registered before
  window_ = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, this);
}

TaskWindow::~TaskWindow() {
  if (window_) DestroyWindow(window_);
}

void TaskWindow::post(Task task) {
  {
    const std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
  }
  PostMessageW(window_, run_tasks_message, 0, 0);
}

void TaskWindow::run_pending() {
  // One task per message, so tasks posted meanwhile wait their turn behind
  // the window messages that came before them.
  Task task;
  {
    const std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    task = std::move(pending_.front());
    pending_.pop_front();
  }
  task();
}

LRESULT CALLBACK TaskWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == run_tasks_message) {
    if (auto* self = reinterpret_cast<TaskWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))) self->run_pending();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace corvel::shell::win32
