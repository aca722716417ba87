/*
 * Minimizes the window or asks it to close for the two predefined actions handled here; any other
 * action returns false for the core.
 */
#include "win32/menu/menu_actions.hpp"

namespace corvel::shell::win32 {

bool carry_out(menus::PredefinedAction action, HWND window) {
  using menus::PredefinedAction;
  switch (action) {
    case PredefinedAction::minimize:
      ShowWindow(window, SW_MINIMIZE);
      return true;
    case PredefinedAction::close_window:
      PostMessageW(window, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace corvel::shell::win32
