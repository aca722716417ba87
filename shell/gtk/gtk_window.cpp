#include "gtk/gtk_window.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

#include "gtk/monitors.hpp"
#include "gtk/menu/menu_actions.hpp"
#include "runtime/window_fit.hpp"

namespace corvel::shell::gtk {

namespace {

// Largest value the window-size hints of X11 carry comfortably.
constexpr int unbounded = G_MAXINT16;

int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

bool icon_is_well_formed(const RgbaImage& icon) {
  return icon.width > 0 && icon.height > 0 && icon.width <= 1024 && icon.height <= 1024 &&
         icon.pixels.size() == std::size_t{icon.width} * icon.height * 4;
}

void set_icon(GtkWindow* window, const RgbaImage& icon) {
  if (!icon_is_well_formed(icon)) {
    return;
  }
  // The pixels are constants of the program: GLib may refer to them as they are.
  GBytes* bytes = g_bytes_new_static(icon.pixels.data(), icon.pixels.size());
  const auto pixbuf = GObjectRef<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width) * 4));
  g_bytes_unref(bytes);
  if (pixbuf) {
    gtk_window_set_icon(window, pixbuf.get());
  }
}

// The work area of the monitor holding `point`, else the primary one's.
// Empty when there is no monitor.
PixelRect work_area_at(std::optional<PixelPoint> point) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) {
    return {};
  }
  std::optional<backend::MonitorInfo> monitor;
  if (point) {
    if (GdkMonitor* at = gdk_display_get_monitor_at_point(display, point->x, point->y)) {
      monitor = describe_monitor(at);
    }
  }
  if (!monitor) {
    monitor = primary_monitor(display);
  }
  if (!monitor) {
    return {};
  }
  return {pixels(monitor->work_area_position.x), pixels(monitor->work_area_position.y),
          pixels(monitor->work_area_size.width), pixels(monitor->work_area_size.height)};
}

// The work area of the monitor the window opens on: the one holding its
// declared position, else the primary one.
PixelRect opening_work_area(const WindowConfig& config) {
  return work_area_at(config.x && config.y ? std::optional{PixelPoint{pixels(*config.x), pixels(*config.y)}}
                                           : std::nullopt);
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(const backend::WindowRequest& request, backend::WindowEvents& events)
    : events_(events),
      window_(GObjectRef<GtkWidget>::retain(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      visible_on_create_(request.config.visible),
      focus_on_create_(request.config.focus && request.config.focusable),
      maximizable_(request.config.maximizable),
      minimizable_(request.config.minimizable),
      watch_(GTK_WINDOW(window_.get()), *this, events) {
  apply_geometry(request.config);
  apply_appearance(request);

  destroy_connection_ = connect_signal(
      window_.get(), "destroy",
      [](GtkWidget*, gpointer data) {
        auto* self = static_cast<GtkNativeWindow*>(data);
        self->destroyed_ = true;
        self->events_.window_destroyed();
      },
      this);
}

GtkNativeWindow::~GtkNativeWindow() {
  destroy_connection_ = {};
  if (!destroyed_) {
    gtk_widget_destroy(window_.get());
  }
}

void GtkNativeWindow::apply_geometry(const WindowConfig& config) {
  GtkWindow* window = widget();
  gtk_window_set_default_size(window, pixels(config.width), pixels(config.height));

  GdkGeometry hints{};
  int mask = 0;
  if (config.min_width || config.min_height) {
    hints.min_width = pixels(config.min_width.value_or(0));
    hints.min_height = pixels(config.min_height.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    hints.max_width = config.max_width ? pixels(*config.max_width) : unbounded;
    hints.max_height = config.max_height ? pixels(*config.max_height) : unbounded;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask != 0) {
    gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
  }
  gtk_window_set_resizable(window, config.resizable);

  // A window larger than the work area opens shrunk into it and centred
  // there (see window_fit.hpp). The window manager's title bar and borders
  // are not known before the window is mapped: the size is the content's.
  const PixelSize minimum{pixels(config.min_width.value_or(0)), pixels(config.min_height.value_or(0))};
  if (const auto fit =
          fit_into_work_area({pixels(config.width), pixels(config.height)}, minimum, opening_work_area(config))) {
    gtk_window_set_default_size(window, fit->width, fit->height);
    gtk_window_move(window, fit->x, fit->y);
  } else if (config.x && config.y) {
    gtk_window_move(window, pixels(*config.x), pixels(*config.y));
  } else if (config.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  if (config.maximized) {
    gtk_window_maximize(window);
  }
  if (config.fullscreen) {
    gtk_window_fullscreen(window);
  }
}

void GtkNativeWindow::apply_appearance(const backend::WindowRequest& request) {
  const WindowConfig& config = request.config;
  GtkWindow* window = widget();
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, focus_on_create_);
  if (config.visible_on_all_workspaces) {
    gtk_window_stick(window);
  }
  if (config.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_window_get_screen(window))) {
      gtk_widget_set_visual(window_.get(), visual);
      gtk_widget_set_app_paintable(window_.get(), TRUE);
    }
  }
  if (config.theme) {
    g_object_set(gtk_settings_get_for_screen(gtk_window_get_screen(window)), "gtk-application-prefer-dark-theme",
                 *config.theme == Theme::dark ? TRUE : FALSE, nullptr);
  }
  if (request.icon) {
    set_icon(window, *request.icon);
  }
}

void GtkNativeWindow::attach_content(GtkBox* box, GtkWidget* web_view) {
  gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(box));
  web_view_ = web_view;
  menus_ = std::make_unique<GtkMenus>(widget(), box, web_view);
}

bool GtkNativeWindow::carry_out(menus::PredefinedAction action) {
  return web_view_ != nullptr && gtk::carry_out(action, widget(), WEBKIT_WEB_VIEW(web_view_));
}

void GtkNativeWindow::show() {
  if (!visible_on_create_) {
    gtk_widget_realize(window_.get());
    return;
  }
  gtk_widget_show_all(window_.get());
  if (focus_on_create_) {
    gtk_window_present(widget());
  }
}

void GtkNativeWindow::show_as_asked(std::optional<PixelPoint> place, PixelSize size) {
  if (destroyed_) {
    return;
  }
  int default_width = 0;
  int default_height = 0;
  gtk_window_get_default_size(widget(), &default_width, &default_height);
  const PixelRect placed = place_within_work_area(place, size, {default_width, default_height}, work_area_at(place));
  gtk_window_set_default_size(widget(), placed.width, placed.height);
  gtk_window_move(widget(), placed.x, placed.y);
  gtk_widget_show_all(window_.get());
  gtk_window_present(widget());
}

GdkWindowState GtkNativeWindow::gdk_state() const {
  GdkWindow* window = gtk_widget_get_window(window_.get());
  return window != nullptr ? gdk_window_get_state(window) : GdkWindowState{};
}

std::string GtkNativeWindow::title() const { return to_string(gtk_window_get_title(widget())); }

LogicalPosition GtkNativeWindow::inner_position() const {
  int x = 0;
  int y = 0;
  if (GdkWindow* window = gtk_widget_get_window(window_.get())) {
    gdk_window_get_origin(window, &x, &y);
  }
  return {double(x), double(y)};
}

LogicalPosition GtkNativeWindow::outer_position() const {
  GdkRectangle frame{};
  if (GdkWindow* window = gtk_widget_get_window(window_.get())) {
    gdk_window_get_frame_extents(window, &frame);
  }
  return {double(frame.x), double(frame.y)};
}

LogicalSize GtkNativeWindow::inner_size() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(widget(), &width, &height);
  return {double(width), double(height)};
}

LogicalSize GtkNativeWindow::outer_size() const {
  GdkRectangle frame{};
  if (GdkWindow* window = gtk_widget_get_window(window_.get())) {
    gdk_window_get_frame_extents(window, &frame);
  }
  return {double(frame.width), double(frame.height)};
}

double GtkNativeWindow::scale_factor() const { return gtk_widget_get_scale_factor(window_.get()); }

backend::WindowState GtkNativeWindow::state() const {
  const GdkWindowState state = gdk_state();
  const bool resizable = gtk_window_get_resizable(widget());
  return {
      .visible = gtk_widget_get_visible(window_.get()) != FALSE,
      .focused = gtk_window_is_active(widget()) != FALSE,
      .maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0,
      .minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0,
      .fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0,
      .decorated = gtk_window_get_decorated(widget()) != FALSE,
      .resizable = resizable,
      .maximizable = resizable && maximizable_,
      .minimizable = minimizable_,
      .closable = gtk_window_get_deletable(widget()) != FALSE,
      .enabled = gtk_widget_get_sensitive(window_.get()) != FALSE,
      .always_on_top = (state & GDK_WINDOW_STATE_ABOVE) != 0,
  };
}

Theme GtkNativeWindow::theme() const {
  GtkSettings* settings = gtk_settings_get_for_screen(gtk_window_get_screen(widget()));
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
  const GCharPtr name(theme_name);
  const std::string_view theme{name ? name.get() : ""};
  return prefer_dark || theme.ends_with("-dark") || theme.ends_with(":dark") ? Theme::dark : Theme::light;
}

std::optional<backend::MonitorInfo> GtkNativeWindow::current_monitor() const {
  GdkWindow* window = gtk_widget_get_window(window_.get());
  if (window == nullptr) {
    return std::nullopt;
  }
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(window), window);
  if (monitor == nullptr) {
    return std::nullopt;
  }
  return describe_monitor(monitor);
}

void GtkNativeWindow::toggle_maximize() {
  if ((gdk_state() & GDK_WINDOW_STATE_MAXIMIZED) != 0) {
    gtk_window_unmaximize(widget());
  } else {
    gtk_window_maximize(widget());
  }
}

void GtkNativeWindow::bring_forward() {
  // Shows, deiconifies and raises the window and asks for the focus; the
  // window manager may only mark it as wanting attention.
  gtk_window_present(widget());
}

void GtkNativeWindow::close() {
  if (destroyed_) {
    return;
  }
  // What a close button's delete event comes to, at once: GTK's own request
  // (gtk_window_close) waits for the loop and does nothing to a window
  // that was never shown.
  events_.close_requested();
  gtk_widget_destroy(window_.get());
}

}  // namespace corvel::shell::gtk
