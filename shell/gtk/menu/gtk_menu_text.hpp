#pragma once
// What GTK needs from a menu item: its label with GTK's mnemonic marker,
// its shortcut as a key value and modifier mask, and its icon as an image.

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>

#include "modules/menus/accelerator.hpp"
#include "modules/menus/menu_node.hpp"

namespace corvel::shell::gtk {

// "&File" -> "_File": "&" marks the mnemonic, "&&" is a literal "&", and a
// "_" of the page's text stays literal ("__").
std::string mnemonic_label(std::string_view text);

struct GtkAccelerator {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
};
GtkAccelerator gtk_accelerator(const menus::Accelerator& accelerator);

// An image of `icon` at the menu icon size (16 logical pixels) for the
// `scale` of the window; nothing when there is no icon.
GtkWidget* icon_image(const menus::IconPixels& icon, int scale);
void set_icon_image(GtkImage* image, const menus::IconPixels& icon, int scale);

}  // namespace corvel::shell::gtk
