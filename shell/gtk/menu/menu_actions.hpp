#pragma once
// What predefined menu items do in a GTK window: the editing commands in
// its web view, the window commands on the window.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "modules/menus/predefined.hpp"

namespace corvel::shell::gtk {

// Carries out `action`; false for quitting, which is the shell's to do, and
// for maximizing, which the core does with the window's own toggle. Full
// screen toggles.
bool carry_out(menus::PredefinedAction action, GtkWindow* window, WebKitWebView* web_view);

}  // namespace corvel::shell::gtk
