/*
 * A nested message loop that checks done() before each wait, so a condition already met dispatches
 * nothing.
 */
#include "win32/backend/message_pump.hpp"

#include <windows.h>

namespace corvel::shell::win32 {

bool pump_messages_until(const std::function<bool()>& done) {
  while (!done()) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) return false;
    if (got == 0) {
      // Reposted so that the outer loop sees the quit too.
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace corvel::shell::win32
