#pragma once
// Waiting inside the event loop for the runtime's asynchronous answers, while
// the loop's messages go on being dispatched.

#include <functional>

namespace corvel::shell::win32 {

// Dispatches messages until `done()` holds. A quit message that arrives first
// is posted again for the outer loop, and the wait ends with false.
bool pump_messages_until(const std::function<bool()>& done);

}  // namespace corvel::shell::win32
