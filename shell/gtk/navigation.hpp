#pragma once
// Carries out the core's navigation decisions in the engine: a navigation
// either goes ahead, goes to the desktop's handler (xdg-open) while the page
// stays, waits for the user's confirmation in a dialog, or is dropped.
//
// The engine asks the same question for the top-level document and for its
// frames and does not say which one navigates: every navigation counts as
// the top level's. A user's click on a link to another site in a frame so
// goes to the default browser too; the frame's own redirects, scripts and
// forms proceed.

#include <webkit2/webkit2.h>

#include "runtime/backend.hpp"

namespace corvel::shell::gtk {

// True when the decision is taken here; false leaves it to the engine.
bool decide_navigation(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       backend::WindowEvents& events);

// The engine's request for a new web view related to `view` (window.open, a
// link to a new window): the new window's web view, made by the core through
// the backend, or null when the target goes to the system or nowhere.
backend::NativeWebview* open_new_window(WebKitWebView* view, WebKitNavigationAction* action,
                                        backend::WindowEvents& events);

}  // namespace corvel::shell::gtk
