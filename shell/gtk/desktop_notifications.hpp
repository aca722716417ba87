#pragma once
// The page's notifications, shown through the desktop's notification
// service (org.freedesktop.Notifications on the session bus) under the
// product's name and icon rather than the engine's own. A click on one
// (the service's "default" action) reaches the page's onclick and brings
// the window forward; one the page closes leaves the desktop, and one the
// desktop closes reaches the page's onclose.

#include <map>
#include <optional>
#include <string>

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "corvel/shell/app_context.hpp"
#include "gtk/gobject_ref.hpp"

namespace corvel::shell::gtk {

class DesktopNotifications {
 public:
  DesktopNotifications(WebKitWebView* view, std::string product_name, std::optional<RgbaImage> icon);
  ~DesktopNotifications();

  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

 private:
  struct Shown {
    GObjectRef<WebKitNotification> notification;
    SignalConnection closed;
  };

  bool show(WebKitNotification* notification);
  void shown(GObjectRef<WebKitNotification> notification, guint32 id);
  void service_signal(const char* name, GVariant* parameters);
  GVariant* notify_parameters(WebKitNotification* notification) const;

  static gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer self);

  WebKitWebView* view_;
  std::string product_name_;
  std::optional<RgbaImage> icon_;
  GObjectRef<GDBusConnection> bus_;  // the session bus, from the first notification on
  guint subscription_ = 0;
  // Cancelled when this goes: a reply arriving later finds nothing.
  GObjectRef<GCancellable> cancellable_;
  std::map<guint32, Shown> shown_;  // by the service's id
  SignalConnection show_notification_;
};

}  // namespace corvel::shell::gtk
