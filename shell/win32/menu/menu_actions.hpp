#pragma once
// What predefined menu items do to a Win32 window. The editing commands
// belong to the web view, and WebView2 offers none: they are left to the
// core, as are quitting, full screen and maximizing (the window's own toggle).

#include <windows.h>

#include "modules/menus/predefined.hpp"

namespace corvel::shell::win32 {

// Carries out `action` on `window`; false for the actions left to the core.
// Closing asks the window as its close button does.
bool carry_out(menus::PredefinedAction action, HWND window);

}  // namespace corvel::shell::win32
