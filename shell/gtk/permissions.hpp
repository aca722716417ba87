#pragma once
// The engine's permission requests of one web view, answered by the core's
// rules (page_permissions/prompt_policy.hpp): notifications, clipboard read,
// location, camera and microphone. A question goes to the user in a dialog
// on the window, titled with the product's name and naming the origin; each
// answer is reported to the core, which keeps it.
//
// The engine does not say which frame asks: every request counts as the
// top-level document's. It refuses notifications, the location, the camera
// and the microphone to frames of other sites itself (unless the page
// delegates them with an iframe's "allow"). It does raise a frame's
// clipboard read: that one is asked, and answered, as the top-level
// document's.
//
// The remembered notification answers go to the engine as its web process
// starts, so that a page reads Notification.permission right from its
// first script.

#include <list>
#include <vector>

#include <webkit2/webkit2.h>

#include "gtk/gobject_ref.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::gtk {

class PermissionPrompts {
 public:
  PermissionPrompts(WebKitWebView* view, backend::WindowEvents& events);
  ~PermissionPrompts();

  PermissionPrompts(const PermissionPrompts&) = delete;
  PermissionPrompts& operator=(const PermissionPrompts&) = delete;

 private:
  // One open dialog and the requests that wait for its answer: a second
  // request of the same origin and kind joins the first one's dialog.
  struct Prompt {
    std::string origin;
    page_permissions::PagePermission kind;
    GObjectRef<GtkWidget> dialog;
    std::vector<GObjectRef<WebKitPermissionRequest>> waiting;
    SignalConnection response;
  };

  void decide(GObjectRef<WebKitPermissionRequest> request);
  void ask(const backend::WindowEvents::PermissionQuestion& question, page_permissions::PagePermission kind,
           GObjectRef<WebKitPermissionRequest> request);
  void answered(Prompt& prompt, int response);

  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static void on_initialize_notification_permissions(WebKitWebContext* context, gpointer self);

  WebKitWebView* view_;
  backend::WindowEvents& events_;
  std::list<Prompt> prompts_;

  SignalConnection permission_request_;
  SignalConnection initialize_notifications_;
};

}  // namespace corvel::shell::gtk
