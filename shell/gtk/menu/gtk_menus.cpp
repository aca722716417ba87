#include "gtk/menu/gtk_menus.hpp"

#include <cmath>

namespace corvel::shell::gtk {

namespace {

struct EventDeleter {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};

// The button press a context menu is opened with. Pages ask for menus
// through the bridge, outside any GTK event, and GTK wants one for its
// pointer grab.
std::unique_ptr<GdkEvent, EventDeleter> trigger_event(GdkWindow* window) {
  std::unique_ptr<GdkEvent, EventDeleter> event{gdk_event_new(GDK_BUTTON_PRESS)};
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.button = 3;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  if (seat != nullptr) {
    gdk_event_set_device(event.get(), gdk_seat_get_pointer(seat));
  }
  return event;
}

int to_pixels(double logical) { return static_cast<int>(std::lround(logical)); }

}  // namespace

GtkMenus::GtkMenus(GtkWindow* window, GtkBox* box, GtkWidget* anchor)
    : window_(GObjectRef<GtkWidget>::retain(GTK_WIDGET(window))),
      box_(GObjectRef<GtkWidget>::retain(GTK_WIDGET(box))),
      anchor_(GObjectRef<GtkWidget>::retain(anchor)),
      accelerators_(GObjectRef<GtkAccelGroup>::adopt(gtk_accel_group_new())),
      on_click_([this](menus::ItemKey key) { report_click(key); }) {
  gtk_window_add_accel_group(window, accelerators_.get());
}

GtkMenus::~GtkMenus() {
  popup_.reset();
  bar_.reset();
  // A destroyed window has let go of its accelerator groups already (the
  // menus of a closed window go after it).
  if (g_slist_find(gtk_accel_groups_from_object(G_OBJECT(window_.get())), accelerators_.get()) != nullptr) {
    gtk_window_remove_accel_group(GTK_WINDOW(window_.get()), accelerators_.get());
  }
}

int GtkMenus::scale() const { return gtk_widget_get_scale_factor(window_.get()); }

std::expected<void, std::string> GtkMenus::set_menu_bar(const menus::NativeMenu& menu) {
  auto bar = std::make_unique<MenuWidgets>(menu, accelerators_.get(), on_click_, scale());
  gtk_box_pack_start(GTK_BOX(box_.get()), bar->root(), FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(box_.get()), bar->root(), 0);
  gtk_widget_show_all(bar->root());
  bar_ = std::move(bar);  // the old bar goes after the new one is in place
  return {};
}

void GtkMenus::remove_menu_bar() { bar_.reset(); }

std::expected<void, std::string> GtkMenus::popup(const menus::NativeMenu& menu, std::optional<LogicalPosition> at) {
  GtkWidget* anchor = anchor_.get();
  if (!gtk_widget_get_realized(anchor) || !gtk_widget_get_mapped(anchor)) {
    return std::unexpected(std::string{"the window is not shown"});
  }
  close_popup();
  popup_ = std::make_unique<MenuWidgets>(menu, nullptr, on_click_, scale());
  GtkMenu* context = GTK_MENU(popup_->root());
  gtk_menu_attach_to_widget(context, anchor, nullptr);
  gtk_widget_show_all(GTK_WIDGET(context));

  GdkWindow* window = gtk_widget_get_window(anchor);
  const auto trigger = trigger_event(window);
  if (!at) {
    gtk_menu_popup_at_pointer(context, trigger.get());
    return {};
  }
  // The rectangle is in the coordinates of the anchor's GdkWindow, which is
  // the parent's when the anchor has none of its own.
  GtkAllocation allocation{};
  gtk_widget_get_allocation(anchor, &allocation);
  const bool own_window = gtk_widget_get_has_window(anchor);
  const GdkRectangle point{to_pixels(at->x) + (own_window ? 0 : allocation.x),
                           to_pixels(at->y) + (own_window ? 0 : allocation.y), 1, 1};
  gtk_menu_popup_at_rect(context, window, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger.get());
  return {};
}

void GtkMenus::close_popup() {
  if (popup_) {
    gtk_menu_popdown(GTK_MENU(popup_->root()));
    popup_.reset();
  }
}

void GtkMenus::update_item(const menus::NativeItem& item) {
  for (MenuWidgets* menu : {bar_.get(), popup_.get()}) {
    if (menu != nullptr) {
      menu->update(item);
    }
  }
}

GtkWidget* GtkMenus::item_widget(menus::ItemKey key) const {
  for (const auto* menu : {bar_.get(), popup_.get()}) {
    if (GtkWidget* widget = menu != nullptr ? menu->item_widget(key) : nullptr) {
      return widget;
    }
  }
  return nullptr;
}

}  // namespace corvel::shell::gtk
