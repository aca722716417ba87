/*
 * Runs tasks posted from any thread on the thread that created the message-only window. post
 * queues the task under the mutex and posts one run message for it. The window procedure pops and
 * runs one queued task for each such message.
 */
#include "win32/backend/task_window.hpp"

#include "win32/backend/message_window.hpp"

namespace corvel::shell::win32 {
namespace {

constexpr wchar_t class_name[] = L"CorvelShellTasks";
constexpr UINT run_tasks_message = WM_APP + 1;

}  // namespace

TaskWindow::TaskWindow() : window_(create_message_window(class_name, &TaskWindow::procedure, L"", this)) {}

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
  // The task runs after the lock is released, so it may itself call post without deadlocking on
  // the mutex.
  task();
}

LRESULT CALLBACK TaskWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = message_window_owner<TaskWindow>(window, message, lparam);
  if (message == run_tasks_message) {
    // A run message whose owner cannot be resolved is still consumed and runs nothing.
    if (self) self->run_pending();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace corvel::shell::win32
