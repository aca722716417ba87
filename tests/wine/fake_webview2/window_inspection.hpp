#pragma once
// What the tests check of the host's main window, read from inside its
// process: sizes, position, limits, DPI, title, style and small icon.

#include <windows.h>

#include "call_log.hpp"

namespace corvel::fake_webview2 {

Json inspect_window(HWND window);

}  // namespace corvel::fake_webview2
