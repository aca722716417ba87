#pragma once
// A WebKitWebView filling a window: the page bridge's script and message
// handler, page-load events and script evaluation.
//
// The bridge's scripts are user scripts for every frame, run at document
// start: the page's part in the page's world, and the relay, which holds the
// page token, in a script world of the shell's own. They are replaced, with
// a fresh page token, when the engine asks what to do with a main-frame
// response: the engine waits for that answer, so the new scripts are in
// place before the response's document exists. Messages arrive through a
// script message handler that replies with a promise ("corvel"), registered
// in the shell's world alone: the engine copies whatever is posted to it
// into this process before the handler runs, so only the relay, which
// refuses requests over the size limit in the page's process, may post.

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>

#include "gtk/desktop_notifications.hpp"
#include "gtk/gobject_ref.hpp"
#include "gtk/permissions.hpp"
#include "runtime/window_fit.hpp"
#include "runtime/backend.hpp"
#include "runtime/renderer_restarts.hpp"

namespace corvel::shell::gtk {

// The name of the script message handler, window.webkit.messageHandlers.corvel
// of the shell's script world.
inline constexpr const char* bridge_handler_name = "corvel";

class WebkitNativeWebview final : public backend::NativeWebview {
 public:
  // `context` is the profile's, or null for a window a page opened
  // (request.opener), whose web view is related to its opener's.
  WebkitNativeWebview(WebKitWebContext* context, const backend::WindowRequest& request, backend::WindowEvents& events);
  ~WebkitNativeWebview() override;

  WebkitNativeWebview(const WebkitNativeWebview&) = delete;
  WebkitNativeWebview& operator=(const WebkitNativeWebview&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  void load(const std::string& url);

  // For a window a page opened: `show` runs once the engine knows the place
  // and size the page asked for (no place, or a side of 0, where it asked for
  // none); `close` when its page closes it (window.close()).
  using ShowAsAsked = std::function<void(std::optional<PixelPoint> place, PixelSize size)>;
  void follow_opener_requests(ShowAsAsked show, std::function<void()> close);

  [[nodiscard]] std::expected<void, std::string> evaluate_script(std::string script) override;
  LogicalPosition position() const override;
  LogicalSize size() const override;
  void toggle_devtools() override;

  // The events of the web view whose internal-origin request this is, or
  // null when it is none of ours.
  static backend::WindowEvents* events_of(WebKitWebView* view);

 private:
  void install_document_script();
  std::string current_uri() const;

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static void on_uri_changed(GObject* view, GParamSpec* property, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static gboolean on_bridge_message(WebKitUserContentManager* manager, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void on_ready_to_show(WebKitWebView* view, gpointer self);
  static void on_close(WebKitWebView* view, gpointer self);

  backend::WindowEvents& events_;
  GObjectRef<WebKitUserContentManager> content_manager_;
  GObjectRef<WebKitWebView> view_;
  bool devtools_ = false;
  // A window a page opened: the opener's user content manager and handler.
  bool shares_opener_content_ = false;
  RendererRestarts renderer_restarts_;
  // Between the start of a navigation and its commit the web view's URI is
  // the new one while the old document is still shown.
  bool provisional_ = false;
  SignalConnection load_changed_;
  SignalConnection load_failed_;
  SignalConnection uri_changed_;
  SignalConnection decide_policy_;
  SignalConnection bridge_message_;
  SignalConnection web_process_terminated_;
  SignalConnection create_;
  ShowAsAsked show_as_asked_;
  std::function<void()> close_as_asked_;
  SignalConnection ready_to_show_;
  SignalConnection close_;
  std::optional<PermissionPrompts> permission_prompts_;
  std::optional<DesktopNotifications> notifications_;
};

}  // namespace corvel::shell::gtk
