#pragma once
// One native menu made of GTK widgets: a GtkMenuBar for a window's bar or a
// GtkMenu for a context menu, with GtkMenuItem, GtkCheckMenuItem,
// GtkSeparatorMenuItem and submenus below it. It knows each item's widgets
// by key, so item changes touch only that item.
//
// A bar's shortcuts are registered in the window's accelerator group, so
// they work while the bar is shown; a context menu only shows them.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gtk/gobject_ref.hpp"
#include "modules/menus/native_menus.hpp"

namespace corvel::shell::gtk {

class MenuWidgets {
 public:
  using Click = std::function<void(menus::ItemKey)>;

  // `accelerators` is the window's group for a bar, null for a context menu.
  // `on_click` must outlive this object. `scale` is the window's scale
  // factor, for icons.
  MenuWidgets(const menus::NativeMenu& menu, GtkAccelGroup* accelerators, const Click& on_click, int scale);
  ~MenuWidgets();
  MenuWidgets(const MenuWidgets&) = delete;
  MenuWidgets& operator=(const MenuWidgets&) = delete;

  // The GtkMenuBar or GtkMenu.
  GtkWidget* root() const { return root_.get(); }

  // Gives the item with `item.key` that state; other keys are not here.
  void update(const menus::NativeItem& item);

  // The item widget of `key`, if this menu has it.
  GtkWidget* item_widget(menus::ItemKey key) const;

 private:
  struct Binding {
    MenuWidgets* owner = nullptr;
    menus::ItemKey key = 0;
    menus::NodeKind kind = menus::NodeKind::normal;
    GtkWidget* item = nullptr;   // owned by the root
    GtkWidget* label = nullptr;  // a GtkAccelLabel in the item
    GtkWidget* image = nullptr;  // icon items only
    gulong activate_handler = 0;
    std::optional<menus::Accelerator> accelerator;
    bool accelerator_registered = false;  // in the window's group (bars only)
  };

  void add_items(GtkMenuShell* shell, const menus::NativeItem* first, std::size_t count);
  GtkWidget* make_item(const menus::NativeItem& item);
  void set_accelerator(Binding& binding, const std::optional<menus::Accelerator>& accelerator, bool shown_only);
  void set_checked(Binding& binding, bool checked);

  GObjectRef<GtkWidget> root_;
  GtkAccelGroup* accelerators_;
  const Click& on_click_;
  int scale_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::unordered_map<menus::ItemKey, Binding*> by_key_;
};

}  // namespace corvel::shell::gtk
