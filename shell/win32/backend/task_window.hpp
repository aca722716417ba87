#pragma once
// Tasks for the event loop's thread, from any thread: a message-only window
// whose posted message runs them in order.

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace corvel::shell::win32 {

class TaskWindow {
 public:
  using Task = std::move_only_function<void()>;

  // Creates the window on the calling thread, which must run the loop.
  TaskWindow();
  TaskWindow(const TaskWindow&) = delete;
  TaskWindow& operator=(const TaskWindow&) = delete;
  ~TaskWindow();

  bool valid() const { return window_ != nullptr; }

  // Safe from any thread.
  void post(Task task);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_pending();

  HWND window_ = nullptr;
  std::mutex mutex_;
  std::deque<Task> pending_;
};

}  // namespace corvel::shell::win32
