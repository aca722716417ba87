#pragma once
// Reports the changes of a GTK window that the shell raises as window
// events: client area resized or moved, focus, scale factor and theme
// changed, and the user's request to close it.

#include <gtk/gtk.h>

#include "gtk/gobject_ref.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::gtk {

class WindowWatch {
 public:
  // `native` is the window's NativeWindow (for the theme it reports);
  // both it and `events` outlive the watch.
  WindowWatch(GtkWindow* window, const backend::NativeWindow& native, backend::WindowEvents& events);

  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

 private:
  void configured(const GdkEventConfigure& event);
  void theme_may_have_changed();

  const backend::NativeWindow& native_;
  backend::WindowEvents& events_;
  // The last values reported, so that only changes are.
  LogicalSize size_{-1, -1};
  LogicalPosition position_{-1e9, -1e9};
  Theme theme_;
  SignalConnection configure_;
  SignalConnection active_;
  SignalConnection scale_;
  SignalConnection delete_;
  SignalConnection theme_name_;
  SignalConnection prefer_dark_;
};

}  // namespace corvel::shell::gtk
