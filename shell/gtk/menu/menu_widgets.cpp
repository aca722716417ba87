/*
 * Builds the GTK widget tree of one native menu and keeps a Binding for each non-separator item,
 * owned in bindings_ and found by key through by_key_. The constructor walks the items with
 * add_items and make_item, which recurse into submenus. Each item ends with a call to update,
 * which applies its text, sensitivity, check state, accelerator and icon. Later changes come
 * through update alone. The destructor first takes every registered accelerator out of the
 * window's group, then destroys the root.
 */
#include "gtk/menu/menu_widgets.hpp"

#include "gtk/menu/gtk_menu_text.hpp"

namespace corvel::shell::gtk {

using menus::NodeKind;

// A non-null accelerator group picks a GtkMenuBar and a null one picks a GtkMenu; the same pointer
// later decides whether shortcuts are registered.
MenuWidgets::MenuWidgets(const menus::NativeMenu& menu, GtkAccelGroup* accelerators, const Click& on_click, int scale)
    : root_(GObjectRef<GtkWidget>::retain(accelerators != nullptr ? gtk_menu_bar_new() : gtk_menu_new())),
      accelerators_(accelerators),
      on_click_(on_click),
      scale_(scale) {
  add_items(GTK_MENU_SHELL(root_.get()), menu.data(), menu.size());
}

MenuWidgets::~MenuWidgets() {
  // Passing no accelerator takes each registered shortcut out of the window's group while the item
  // widgets still exist.
  for (const auto& binding : bindings_) {
    set_accelerator(*binding, std::nullopt, false);
  }
  // Destroying the root destroys every item and submenu below it and cuts
  // their signal handlers, before the bindings they point to go.
  gtk_widget_destroy(root_.get());
}

GtkWidget* MenuWidgets::item_widget(menus::ItemKey key) const {
  const auto found = by_key_.find(key);
  return found != by_key_.end() ? found->second->item : nullptr;
}

void MenuWidgets::add_items(GtkMenuShell* shell, const menus::NativeItem* first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    gtk_menu_shell_append(shell, make_item(first[i]));
  }
}

GtkWidget* MenuWidgets::make_item(const menus::NativeItem& item) {
  // Separators get no Binding: they are not in by_key_, so update and item_widget never find them.
  if (item.kind == NodeKind::separator) {
    return gtk_separator_menu_item_new();
  }
  // Held by unique_ptr so its address stays fixed as bindings_ grows; the activate handler and
  // by_key_ both point at it.
  auto binding = std::make_unique<Binding>();
  binding->owner = this;
  binding->key = item.key;
  binding->kind = item.kind;
  binding->item = item.kind == NodeKind::check ? gtk_check_menu_item_new() : gtk_menu_item_new();
  binding->label = gtk_accel_label_new("");
  gtk_label_set_xalign(GTK_LABEL(binding->label), 0);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(binding->label), binding->item);
  if (item.kind == NodeKind::icon) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    binding->image = icon_image(item.icon, scale_);
    gtk_box_pack_start(GTK_BOX(row), binding->image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), binding->label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(binding->item), row);
  } else {
    gtk_container_add(GTK_CONTAINER(binding->item), binding->label);
  }
  // A submenu item only opens its submenu and gets no activate handler, so it never calls
  // on_click_.
  if (item.kind == NodeKind::submenu) {
    GtkWidget* submenu = gtk_menu_new();
    add_items(GTK_MENU_SHELL(submenu), item.items.data(), item.items.size());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(binding->item), submenu);
  } else {
    binding->activate_handler =
        g_signal_connect(binding->item, "activate", G_CALLBACK(guard([](GtkMenuItem*, gpointer data) {
                           const auto& clicked = *static_cast<const Binding*>(data);
                           // The handler may rebuild this menu; the key and the callback
                           // (owned by the caller) are read before it runs.
                           const menus::ItemKey key = clicked.key;
                           const Click& click = clicked.owner->on_click_;
                           click(key);
                         })),
                         binding.get());
  }
  GtkWidget* widget = binding->item;
  // A repeated key points the map at the newest Binding; the older one stays in bindings_ for
  // cleanup but can no longer be updated.
  by_key_[item.key] = binding.get();
  bindings_.push_back(std::move(binding));
  // The label starts empty, and this first update fills in the item's whole state.
  update(item);
  return widget;
}

void MenuWidgets::update(const menus::NativeItem& item) {
  const auto found = by_key_.find(item.key);
  if (found == by_key_.end()) {
    return;
  }
  Binding& binding = *found->second;
  gtk_label_set_text_with_mnemonic(GTK_LABEL(binding.label), mnemonic_label(item.text).c_str());
  gtk_widget_set_sensitive(binding.item, item.enabled);
  if (binding.kind == NodeKind::check) {
    set_checked(binding, item.checked);
  }
  if (binding.kind != NodeKind::submenu) {
    set_accelerator(binding, item.accelerator, item.accelerator_shown_only);
  }
  if (binding.image != nullptr) {
    set_icon_image(GTK_IMAGE(binding.image), item.icon, scale_);
  }
}

void MenuWidgets::set_checked(Binding& binding, bool checked) {
  auto* check = GTK_CHECK_MENU_ITEM(binding.item);
  // Returning early when nothing changes leaves the item untouched.
  if (gtk_check_menu_item_get_active(check) == static_cast<gboolean>(checked)) {
    return;
  }
  // Setting the state activates the item; that is not the user's click.
  g_signal_handler_block(binding.item, binding.activate_handler);
  gtk_check_menu_item_set_active(check, checked);
  g_signal_handler_unblock(binding.item, binding.activate_handler);
}

void MenuWidgets::set_accelerator(Binding& binding, const std::optional<menus::Accelerator>& accelerator,
                                  bool shown_only) {
  // A shortcut is registered only for a bar, only when there is an accelerator, and only when it
  // is not marked shown-only. A context menu has a null group, so it only shows the shortcut in
  // its label.
  const bool register_it = accelerators_ != nullptr && accelerator && !shown_only;
  // Nothing to do when neither the shortcut nor its registration changes, so repeated updates
  // never add it twice.
  if (binding.accelerator == accelerator && binding.accelerator_registered == register_it) {
    return;
  }
  // The old shortcut is removed with its own key and modifiers before binding.accelerator is
  // overwritten; after that it could no longer be named.
  if (binding.accelerator_registered) {
    const auto old = gtk_accelerator(*binding.accelerator);
    gtk_widget_remove_accelerator(binding.item, accelerators_, old.key, old.modifiers);
  }
  binding.accelerator = accelerator;
  binding.accelerator_registered = register_it;
  const auto shown = accelerator ? gtk_accelerator(*accelerator) : GtkAccelerator{};
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(binding.label), shown.key, shown.modifiers);
  if (register_it) {
    gtk_widget_add_accelerator(binding.item, "activate", accelerators_, shown.key, shown.modifiers, GtkAccelFlags(0));
  }
}

}  // namespace corvel::shell::gtk
