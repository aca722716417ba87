#include "gtk/fullscreen.hpp"

#include <memory>
#include <vector>

#include "gtk/callback_guard.hpp"
#include "gtk/gobject_ref.hpp"

namespace corvel::shell::gtk {

namespace {

constexpr const char* state_key = "corvel-page-fullscreen";

// What the window was before the page's fullscreen.
struct Before {
  bool window_fullscreen = false;
  std::vector<GObjectRef<GtkWidget>> hidden;  // beside the web view, shown then
};

GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

gboolean on_enter(WebKitWebView* view, gpointer) {
  GtkWindow* window = window_of(view);
  if (window == nullptr) return FALSE;
  auto before = std::make_unique<Before>();
  if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) {
    before->window_fullscreen = (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  }
  if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view)); parent != nullptr && GTK_IS_CONTAINER(parent)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(parent));
    for (GList* child = children; child != nullptr; child = child->next) {
      auto* widget = static_cast<GtkWidget*>(child->data);
      if (widget != GTK_WIDGET(view) && gtk_widget_get_visible(widget)) {
        before->hidden.push_back(GObjectRef<GtkWidget>::retain(widget));
        gtk_widget_hide(widget);
      }
    }
    g_list_free(children);
  }
  g_object_set_data_full(G_OBJECT(view), state_key, before.release(),
                         [](gpointer data) { delete static_cast<Before*>(data); });
  // The engine goes on: it makes the window fullscreen and tells the page
  // once it is.
  return FALSE;
}

// After the engine has taken the window out of fullscreen.
gboolean on_left(WebKitWebView* view, gpointer) {
  auto* before = static_cast<Before*>(g_object_steal_data(G_OBJECT(view), state_key));
  if (before == nullptr) return FALSE;
  const std::unique_ptr<Before> owned(before);
  for (const auto& widget : owned->hidden) gtk_widget_show(widget.get());
  if (GtkWindow* window = window_of(view); window != nullptr && owned->window_fullscreen) {
    gtk_window_fullscreen(window);
  }
  return FALSE;
}

// The engine ends a page's fullscreen on F as well as on Esc, and swallows
// the key: text typed into the page (an order's quantity, a symbol) would
// throw it out of fullscreen and lose the letter. Here F goes into the page
// as text; Esc still ends the fullscreen.
gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  if (g_object_get_data(G_OBJECT(widget), state_key) == nullptr) return FALSE;
  if (event->keyval != GDK_KEY_f && event->keyval != GDK_KEY_F) return FALSE;
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0) return FALSE;
  webkit_web_view_execute_editing_command_with_argument(WEBKIT_WEB_VIEW(widget), "InsertText",
                                                        event->keyval == GDK_KEY_f ? "f" : "F");
  return TRUE;
}

}  // namespace

void watch_fullscreen(WebKitWebView* view) {
  // Before the web view's own key handling.
  g_signal_connect(view, "key-press-event", G_CALLBACK(guarded<on_key_press>), nullptr);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(guarded<on_enter>), nullptr);
  g_signal_connect_after(view, "leave-fullscreen", G_CALLBACK(guarded<on_left>), nullptr);
}

}  // namespace corvel::shell::gtk
