#pragma once
// The native menus of one GTK window: a menu bar at the top of the window's
// vertical box, above the web view, and context menus placed against the
// web view. Shortcuts of the bar go through an accelerator group of the
// window.
//
// The window, the box and the anchor must be alive when this is made; it
// keeps references to them, and destroying it takes its widgets and its
// accelerator group out of the window.

#include <gtk/gtk.h>

#include <memory>

#include "gtk/gobject_ref.hpp"
#include "gtk/menu/menu_widgets.hpp"
#include "modules/menus/native_menus.hpp"

namespace corvel::shell::gtk {

class GtkMenus final : public menus::NativeMenus {
 public:
  // `box`: the window's vertical box; `anchor`: the widget context menu
  // positions are relative to (the web view).
  GtkMenus(GtkWindow* window, GtkBox* box, GtkWidget* anchor);
  ~GtkMenus() override;
  GtkMenus(const GtkMenus&) = delete;
  GtkMenus& operator=(const GtkMenus&) = delete;

  [[nodiscard]] std::expected<void, std::string> set_menu_bar(const menus::NativeMenu& menu) override;
  void remove_menu_bar() override;
  [[nodiscard]] std::expected<void, std::string> popup(const menus::NativeMenu& menu,
                                                       std::optional<LogicalPosition> at) override;
  void close_popup() override;
  void update_item(const menus::NativeItem& item) override;

  // The GtkMenuBar and the GtkMenu of the last context menu, or null.
  GtkWidget* menu_bar() const { return bar_ ? bar_->root() : nullptr; }
  GtkWidget* context_menu() const { return popup_ ? popup_->root() : nullptr; }
  // The item widget of `key` in the bar or the context menu, or null.
  GtkWidget* item_widget(menus::ItemKey key) const;
  GtkAccelGroup* accelerators() const { return accelerators_.get(); }

 private:
  int scale() const;

  GObjectRef<GtkWidget> window_;
  GObjectRef<GtkWidget> box_;
  GObjectRef<GtkWidget> anchor_;
  GObjectRef<GtkAccelGroup> accelerators_;
  MenuWidgets::Click on_click_;  // outlives the menus that call it
  std::unique_ptr<MenuWidgets> bar_;
  std::unique_ptr<MenuWidgets> popup_;
};

}  // namespace corvel::shell::gtk
