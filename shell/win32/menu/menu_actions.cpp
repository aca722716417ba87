#include "menu/menu_actions.hpp"

namespace corvel::shell::win32 {

bool carry_out(menus::PredefinedAction action, HWND window) {
  using menus::PredefinedAction;
  switch (action) {
    case PredefinedAction::minimize:
      ShowWindow(window, SW_MINIMIZE);
      return true;
    case PredefinedAction::maximize: {
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
      if ((style & WS_THICKFRAME) != 0 && (style & WS_MAXIMIZEBOX) != 0) {
        ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
      }
      return true;
    }
    case PredefinedAction::close_window:
      PostMessageW(window, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace corvel::shell::win32
