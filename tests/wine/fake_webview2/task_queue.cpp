/*
 * Runs deferred work from the message loop of the thread that first calls run_later, through a
 * hidden message-only window. Immediate tasks join a deque, and each is matched by one posted
 * message that pops and runs the front task, so they run in the order they were added. Delayed
 * tasks are stored in a map under a fresh timer id and run once when that timer's WM_TIMER
 * arrives. The window and its queues are a function-local static, created on the first call.
 */
#include "task_queue.hpp"

#include <deque>
#include <map>

namespace corvel::fake_webview2 {
namespace {

constexpr UINT run_next_message = WM_APP + 1;

// A message-only window of our own: posted messages run tasks in the order
// they were added; timers run delayed ones.
class TaskWindow {
 public:
  TaskWindow() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &TaskWindow::procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"CorvelFakeWebView2Tasks";
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              window_class.hInstance, nullptr);
    // The procedure finds this object through GWLP_USERDATA; messages sent during creation, before
    // this line, see null and go to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  void add(std::function<void()> task, UINT delay_ms) {
    if (delay_ms == 0) {
      queue_.push_back(std::move(task));
      PostMessageW(window_, run_next_message, 0, 0);
      return;
    }
    // Ids count up from 1, so every pending delayed task gets its own timer; reusing an id would
    // make SetTimer replace the earlier timer.
    const UINT_PTR id = next_timer_++;
    delayed_.emplace(id, std::move(task));
    SetTimer(window_, id, delay_ms, nullptr);
  }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<TaskWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // One message runs one task; a task added while this one runs posts its own message, which
    // keeps the order.
    if (self && message == run_next_message && !self->queue_.empty()) {
      auto task = std::move(self->queue_.front());
      self->queue_.pop_front();
      task();
      return 0;
    }
    if (self && message == WM_TIMER) {
      // WM_TIMER repeats until the timer is killed, so it is killed first to run the task only
      // once.
      KillTimer(window, wparam);
      if (auto found = self->delayed_.find(wparam); found != self->delayed_.end()) {
        auto task = std::move(found->second);
        self->delayed_.erase(found);
        task();
      }
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HWND window_ = nullptr;
  std::deque<std::function<void()>> queue_;
  UINT_PTR next_timer_ = 1;
  std::map<UINT_PTR, std::function<void()>> delayed_;
};

}  // namespace

void run_later(std::function<void()> task, UINT delay_ms) {
  // Lives as long as the DLL: the host keeps the runtime loaded to the end.
  static TaskWindow window;
  window.add(std::move(task), delay_ms);
}

}  // namespace corvel::fake_webview2
