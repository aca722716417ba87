#pragma once
// A GtkWindow made from a window declaration. What GTK 3 can express is
// honoured; the rest (effects, title-bar styles, content protection, the
// maximize and minimize buttons alone) is left to the window manager.

#include <gtk/gtk.h>

#include "gtk/events/window_watch.hpp"
#include "gtk/gobject_ref.hpp"
#include "gtk/menu/gtk_menus.hpp"
#include "runtime/backend.hpp"
#include "runtime/window_fit.hpp"

namespace corvel::shell::gtk {

class GtkNativeWindow final : public backend::NativeWindow {
 public:
  // Builds the window, still hidden; `events` hears of its destruction.
  GtkNativeWindow(const backend::WindowRequest& request, backend::WindowEvents& events);
  ~GtkNativeWindow() override;

  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  GtkWindow* widget() const { return GTK_WINDOW(window_.get()); }

  // Shows the window (when declared visible) once its content is in place.
  void show();
  // Shows a window a page opened where the page asked, within the work area
  // of the monitor holding that place, else the primary one (see
  // place_within_work_area).
  void show_as_asked(std::optional<PixelPoint> place, PixelSize size);

  // The window's content: `box`, a vertical box whose top takes the menu
  // bar, holding `web_view`.
  void attach_content(GtkBox* box, GtkWidget* web_view);

  std::string title() const override;
  LogicalPosition inner_position() const override;
  LogicalPosition outer_position() const override;
  LogicalSize inner_size() const override;
  LogicalSize outer_size() const override;
  double scale_factor() const override;
  backend::WindowState state() const override;
  Theme theme() const override;
  std::optional<backend::MonitorInfo> current_monitor() const override;
  void toggle_maximize() override;
  void bring_forward() override;
  void close() override;
  menus::NativeMenus* native_menus() override { return menus_.get(); }
  bool carry_out(menus::PredefinedAction action) override;

 private:
  void apply_geometry(const WindowConfig& config);
  void apply_appearance(const backend::WindowRequest& request);
  GdkWindowState gdk_state() const;

  backend::WindowEvents& events_;
  GObjectRef<GtkWidget> window_;
  bool visible_on_create_ = true;
  bool focus_on_create_ = true;
  bool maximizable_ = true;
  bool minimizable_ = true;
  bool destroyed_ = false;
  SignalConnection destroy_connection_;
  WindowWatch watch_;              // after window_: it goes first
  GtkWidget* web_view_ = nullptr;  // in the window's content
  std::unique_ptr<GtkMenus> menus_;
};

}  // namespace corvel::shell::gtk
