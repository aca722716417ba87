/*
 * Turns the engine's navigation questions into NavigationRequests for the core and carries out its
 * answers. decide_navigation handles the policy signal for navigations and new-window actions.
 * open_new_window handles the engine's request for a new web view and asks the core again. Both
 * use request_of to build the request and carry_out_outside for answers that keep the target away
 * from the view. Such an answer may hand the target to the desktop, show a confirmation dialog, or
 * only log a refusal.
 */
#include "gtk/navigation.hpp"

#include <cstdio>
#include <string>

#include "gtk/callback_guard.hpp"
#include "gtk/gobject_ref.hpp"
#include "gtk/system_handler.hpp"

namespace corvel::shell::gtk {

namespace {

using navigation::NavigationAction;
using navigation::NavigationDecision;

// A positive id, kept apart from GTK's own negative response ids such as GTK_RESPONSE_CANCEL.
constexpr int open_response = 1;

void hand_to_system(const std::string& target) {
  if (auto opened = open_with_system(target); !opened) {
    // A failure is only logged; the engine's request has already been answered either way.
    std::fprintf(stderr, "%s\n", opened.error().c_str());
  }
}

// Asks the user, without waiting for the answer: the engine's question is
// answered at once, and the target goes out only on "Open".
void confirm_then_hand_to_system(WebKitWebView* view, const NavigationDecision& decision) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "Open this link with another application?");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "The page asks to open a \"%s:\" link:\n%s",
                                           decision.scheme.c_str(), decision.target.c_str());
  // The dialog takes the title of the web view's window, or an empty one when the view is not in a
  // window.
  gtk_window_set_title(GTK_WINDOW(dialog), parent != nullptr ? gtk_window_get_title(parent) : "");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL, "_Open", open_response, nullptr);
  // A stray Enter must not hand anything over.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  // The target is stored on the dialog and freed with it, because the decision is gone by the time
  // the user answers.
  g_object_set_data_full(G_OBJECT(dialog), "corvel-target", g_strdup(decision.target.c_str()), g_free);
  g_signal_connect(dialog, "response", G_CALLBACK(guard([](GtkDialog* self, int response, gpointer) {
                     if (response == open_response) {
                       hand_to_system(static_cast<const char*>(g_object_get_data(G_OBJECT(self), "corvel-target")));
                     }
                     // Every response, closing the dialog included, destroys it; only Open hands
                     // the target over.
                     gtk_widget_destroy(GTK_WIDGET(self));
                   })),
                   nullptr);
  gtk_widget_show_all(dialog);
}

}  // namespace

namespace {

navigation::NavigationRequest request_of(WebKitNavigationAction* action, const std::string& target,
                                         const std::string& source, bool new_window) {
  const bool link_clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // Only a link click made by the user counts as a click; a redirect or any other navigation type
  // does not.
  const bool user_click =
      link_clicked && webkit_navigation_action_is_user_gesture(action) && !webkit_navigation_action_is_redirect(action);
  return {
      .target = target,
      .source = source,
      .main_frame = true,
      .user_click = user_click,
      .new_window = new_window,
  };
}

// Carries out a decision that keeps the target from the web view; false when
// the engine is to go on.
bool carry_out_outside(WebKitWebView* view, const NavigationDecision& decided) {
  // Example: a user's click on a mailto: link answered with open_with_system goes to the desktop
  // handler. The true result makes the caller ignore the engine's request, so the page stays where
  // it is.
  switch (decided.action) {
    case NavigationAction::proceed:
    case NavigationAction::open_new_window:
      return false;
    case NavigationAction::open_with_system:
      hand_to_system(decided.target);
      return true;
    case NavigationAction::confirm_then_open_with_system:
      confirm_then_hand_to_system(view, decided);
      return true;
    case NavigationAction::refuse:
      std::fprintf(stderr, "refused a navigation to %s\n", decided.target.c_str());
      return true;
  }
  return false;
}

}  // namespace

bool decide_navigation(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       backend::WindowEvents& events) {
  // Response decisions and any other type are left to the engine untouched.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return false;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string target = to_string(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  const std::string source = to_string(webkit_web_view_get_uri(view));
  const NavigationDecision decided = events.navigation_requested(
      request_of(action, target, source, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION));
  // A new window itself comes through the engine's "create" signal.
  if (!carry_out_outside(view, decided)) return false;
  // Ignoring it keeps the engine from loading the target in this view.
  webkit_policy_decision_ignore(decision);
  return true;
}

backend::NativeWebview* open_new_window(WebKitWebView* view, WebKitNavigationAction* action,
                                        backend::WindowEvents& events) {
  std::string target = to_string(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  // window.open() with no URL: a blank window its opener writes itself.
  if (target.empty()) target = "about:blank";
  const std::string source = to_string(webkit_web_view_get_uri(view));
  // Asked again: a script's window.open reaches this signal without the
  // new-window question before it.
  const NavigationDecision decided = events.navigation_requested(request_of(action, target, source, true));
  // Any answer other than open_new_window opens no window, and proceed returns null too. The
  // system, dialog and refusal answers are carried out first.
  if (decided.action != NavigationAction::open_new_window) {
    carry_out_outside(view, decided);
    return nullptr;
  }
  return events.window_opened(target);
}

}  // namespace corvel::shell::gtk
