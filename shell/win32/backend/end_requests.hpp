#pragma once
// The system's requests that the program end, on the loop's thread: the end
// of the user's session (WM_ENDSESSION, which Windows sends to each
// top-level window; the main window passes it on) and its console closing or
// being interrupted (a console control handler, which Windows calls on a
// thread of its own; a posted message brings it to the loop).

#include <windows.h>

#include <functional>

namespace corvel::shell::win32 {

class EndRequests {
 public:
  // Creates the message window on the calling thread, which must run the
  // loop, and installs the console control handler.
  EndRequests();
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

  // What a request calls while the loop runs; none between runs.
  void set_handler(std::function<void()> handler) { handler_ = std::move(handler); }

  // A request on the loop's thread, answered before this returns: Windows
  // may end the process as soon as a window has answered WM_ENDSESSION.
  void request();

  // What the console control handler does with `event`, on the thread
  // Windows calls it on: posts the request to the loop of the live
  // EndRequests, and for a console's closing, a log-off or a shutdown then
  // waits `close_wait_ms` (Windows ends the process as soon as the handler
  // returns, and the program should end on its own first, with exit code 0).
  // FALSE when there is no loop to tell. For the tests too, which cannot
  // close a console.
  static BOOL forward_console_event(DWORD event, DWORD close_wait_ms);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static BOOL WINAPI console_control(DWORD event);

  HWND window_ = nullptr;
  std::function<void()> handler_;
};

}  // namespace corvel::shell::win32
