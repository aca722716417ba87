#include "gtk/desktop_notifications.hpp"

#include <cstdio>

namespace corvel::shell::gtk {

namespace {

constexpr const char* service_name = "org.freedesktop.Notifications";
constexpr const char* service_path = "/org/freedesktop/Notifications";
constexpr const char* service_interface = "org.freedesktop.Notifications";
constexpr const char* click_action = "default";
constexpr int reply_timeout_ms = 5000;

// The reply to Notify, for a notifier that may be gone when it comes.
struct NotifyCall {
  DesktopNotifications* self;
  GObjectRef<WebKitNotification> notification;
};

// What the page wrote, as text: services that read markup in the body
// would otherwise take a page's "<" for theirs.
std::string escaped(const char* text) {
  const GCharPtr markup(g_markup_escape_text(text != nullptr ? text : "", -1));
  return to_string(markup.get());
}

}  // namespace

DesktopNotifications::DesktopNotifications(WebKitWebView* view, std::string product_name, std::optional<RgbaImage> icon)
    : view_(view),
      product_name_(std::move(product_name)),
      icon_(std::move(icon)),
      cancellable_(GObjectRef<GCancellable>::adopt(g_cancellable_new())) {
  show_notification_ = connect_signal<on_show_notification>(view, "show-notification", this);
}

DesktopNotifications::~DesktopNotifications() {
  g_cancellable_cancel(cancellable_.get());
  if (bus_ && subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

gboolean DesktopNotifications::on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer self) {
  return static_cast<DesktopNotifications*>(self)->show(notification) ? TRUE : FALSE;
}

GVariant* DesktopNotifications::notify_parameters(WebKitNotification* notification) const {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", click_action);
  g_variant_builder_add(&actions, "s", "Open");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (icon_ && icon_->width > 0 && icon_->height > 0 &&
      icon_->pixels.size() == std::size_t{icon_->width} * icon_->height * 4) {
    GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon_->pixels.data(), icon_->pixels.size(), 1);
    g_variant_builder_add(&hints, "{sv}", "image-data",
                          g_variant_new("(iiibii@ay)", gint32(icon_->width), gint32(icon_->height),
                                        gint32(icon_->width * 4), TRUE, 8, 4, pixels));
  }
  const std::string body = escaped(webkit_notification_get_body(notification));
  const char* title = webkit_notification_get_title(notification);
  return g_variant_new("(susssasa{sv}i)", product_name_.c_str(), guint32{0}, "", title != nullptr ? title : "",
                       body.c_str(), &actions, &hints, -1);
}

bool DesktopNotifications::show(WebKitNotification* notification) {
  if (!bus_) {
    GError* failure = nullptr;
    bus_ = GObjectRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure));
    if (!bus_) {
      const GErrorPtr error(failure);
      std::fprintf(stderr, "no desktop notifications: the session bus cannot be reached (%s)\n", error->message);
      return false;
    }
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_.get(), nullptr, service_interface, nullptr, service_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        guard([](GDBusConnection*, const char*, const char*, const char*, const char* name, GVariant* parameters,
                 gpointer self) { static_cast<DesktopNotifications*>(self)->service_signal(name, parameters); }),
        this, nullptr);
  }
  auto* call = new NotifyCall{this, GObjectRef<WebKitNotification>::retain(notification)};
  g_dbus_connection_call(bus_.get(), service_name, service_path, service_interface, "Notify",
                         notify_parameters(notification), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                         reply_timeout_ms, cancellable_.get(),
                         guard([](GObject* bus, GAsyncResult* result, gpointer data) {
                           const std::unique_ptr<NotifyCall> waiting(static_cast<NotifyCall*>(data));
                           GError* failure = nullptr;
                           GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &failure);
                           if (reply == nullptr) {
                             const GErrorPtr error(failure);
                             if (!g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                               std::fprintf(stderr, "the desktop did not show a notification: %s\n", error->message);
                             }
                             return;
                           }
                           guint32 id = 0;
                           g_variant_get(reply, "(u)", &id);
                           g_variant_unref(reply);
                           waiting->self->shown(std::move(waiting->notification), id);
                         }),
                         call);
  return true;
}

void DesktopNotifications::shown(GObjectRef<WebKitNotification> notification, guint32 id) {
  Shown& entry = shown_[id];
  entry.closed = connect_signal(
      notification.get(), "closed",
      [](WebKitNotification* closed, gpointer self) {
        // Closed by the page (or replaced through its tag): it leaves the desktop too.
        auto& notifications = *static_cast<DesktopNotifications*>(self);
        const auto found = std::ranges::find_if(
            notifications.shown_, [&](const auto& item) { return item.second.notification.get() == closed; });
        if (found == notifications.shown_.end()) return;
        const guint32 closed_id = found->first;
        notifications.shown_.erase(found);
        g_dbus_connection_call(notifications.bus_.get(), service_name, service_path, service_interface,
                               "CloseNotification", g_variant_new("(u)", closed_id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                               reply_timeout_ms, nullptr, nullptr, nullptr);
      },
      this);
  entry.notification = std::move(notification);
}

void DesktopNotifications::service_signal(const char* name, GVariant* parameters) {
  const std::string_view signal{name != nullptr ? name : ""};
  if (signal == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    guint32 id = 0;
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    const auto found = shown_.find(id);
    if (found == shown_.end() || std::string_view{action} != click_action) return;
    webkit_notification_clicked(found->second.notification.get());
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    if (GTK_IS_WINDOW(toplevel)) gtk_window_present(GTK_WINDOW(toplevel));
  } else if (signal == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 id = 0;
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    const auto found = shown_.find(id);
    if (found == shown_.end()) return;
    // Out of the map first: the page's onclose may close it again.
    Shown gone = std::move(found->second);
    shown_.erase(found);
    gone.closed = {};
    webkit_notification_close(gone.notification.get());
  }
}

}  // namespace corvel::shell::gtk
