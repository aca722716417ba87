#pragma once
// Work the stand-in does later, as the real runtime does: completion handlers
// and events arrive through the host's message loop, never inside the call
// that caused them.

#include <windows.h>

#include <functional>

namespace corvel::fake_webview2 {

// Runs `task` from the host's message loop after at least `delay_ms`.
// Must be called on the host's UI thread.
void run_later(std::function<void()> task, UINT delay_ms = 0);

}  // namespace corvel::fake_webview2
