/*
 * Maps a predefined menu action either to a call on the GTK window or to a WebKit editing command
 * in its web view. The result tells the caller whether the action was carried out here; false
 * hands it back for the core or the shell to do.
 */
#include "gtk/menu/menu_actions.hpp"

namespace corvel::shell::gtk {

namespace {

// False also when the window has no GdkWindow yet, so an unrealized window counts as not being in
// that state.
bool in_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native != nullptr && (gdk_window_get_state(native) & state) != 0;
}

}  // namespace

bool carry_out(menus::PredefinedAction action, GtkWindow* window, WebKitWebView* web_view) {
  using menus::PredefinedAction;
  const auto edit = [web_view](const char* command) {
    webkit_web_view_execute_editing_command(web_view, command);
    return true;
  };
  switch (action) {
    case PredefinedAction::undo:
      return edit(WEBKIT_EDITING_COMMAND_UNDO);
    case PredefinedAction::redo:
      return edit(WEBKIT_EDITING_COMMAND_REDO);
    case PredefinedAction::cut:
      return edit(WEBKIT_EDITING_COMMAND_CUT);
    case PredefinedAction::copy:
      return edit(WEBKIT_EDITING_COMMAND_COPY);
    case PredefinedAction::paste:
      return edit(WEBKIT_EDITING_COMMAND_PASTE);
    case PredefinedAction::select_all:
      return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case PredefinedAction::minimize:
      gtk_window_iconify(window);
      return true;
    case PredefinedAction::fullscreen:
      // Toggles by reading the current state, so a window that is not yet realized always gets
      // fullscreened.
      if (in_state(window, GDK_WINDOW_STATE_FULLSCREEN)) {
        gtk_window_unfullscreen(window);
      } else {
        gtk_window_fullscreen(window);
      }
      return true;
    case PredefinedAction::close_window:
      gtk_window_close(window);  // as the title bar's close button does
      return true;
    case PredefinedAction::maximize:  // the window's own toggle, through the core
    case PredefinedAction::quit:
      break;
  }
  return false;
}

}  // namespace corvel::shell::gtk
