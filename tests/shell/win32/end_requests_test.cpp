// The console's requests to end (Ctrl+C, Ctrl+Break, its closing, a log-off
// or shutdown) reach the loop as the system's request to end, on the loop's
// thread, as the end of the user's session does (main_window_test.cpp).

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <thread>

#include "win32/backend/end_requests.hpp"

namespace corvel::shell::win32 {
namespace {

// Dispatches this thread's messages until `done`; false after a minute
// without it, so that a request that never comes fails the test.
bool pump_until(const std::function<bool()>& done) {
  const ULONGLONG give_up = GetTickCount64() + 60000;
  while (!done()) {
    if (GetTickCount64() > give_up) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

struct Heard {
  int requests = 0;
  DWORD thread = 0;
};

TEST(EndRequests, EveryConsoleEventIsPassedToTheLoopOnce) {
  // No console event can be sent here (Wine's GenerateConsoleCtrlEvent
  // fails without a console of its own, and none can be closed): the
  // handler's work is called as Windows calls it, from another thread,
  // without its wait.
  for (const DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    SCOPED_TRACE(event);
    EndRequests requests;
    Heard heard;
    requests.set_handler([&] {
      ++heard.requests;
      heard.thread = GetCurrentThreadId();
    });
    BOOL handled = FALSE;
    std::thread([&] { handled = EndRequests::forward_console_event(event, 0); }).join();
    EXPECT_TRUE(handled);
    ASSERT_TRUE(pump_until([&] { return heard.requests > 0; }));
    EXPECT_EQ(heard.thread, GetCurrentThreadId());
  }
  // With no loop left, Windows' next handler (its default: ending the
  // process) gets the event.
  BOOL handled = TRUE;
  std::thread([&] { handled = EndRequests::forward_console_event(CTRL_CLOSE_EVENT, 0); }).join();
  EXPECT_FALSE(handled);
}

}  // namespace
}  // namespace corvel::shell::win32
