#pragma once
// A navigation as a backend reports it, and what the shell decides to do
// with it. Plain values: both sides of the backend interface use them.

#include <string>
#include <string_view>

namespace corvel::shell::navigation {

struct NavigationRequest {
  std::string_view target;  // the URL the navigation goes to, as the engine has it
  std::string_view source;  // the URL of the web view's current top-level document
  bool main_frame = true;   // false: a frame navigates within itself
  bool user_click = false;  // the user clicked a link (not a redirect, not the page's script)
  bool new_window = false;  // the navigation asks for a new window (target=_blank, window.open)
  bool popup = false;       // the web view is a window a page opened (set by the core)
};

enum class NavigationAction : unsigned char {
  proceed,                        // the web view (or its frame) loads the target
  open_new_window,                // a new window of the shell loads the target
  open_with_system,               // the system's handler gets the target; the page stays
  confirm_then_open_with_system,  // as above once the user agrees in a dialog
  refuse,                         // nothing happens
};

struct NavigationDecision {
  NavigationAction action = NavigationAction::proceed;
  // For the system's handler and the dialog: the parsed target's href and
  // its scheme (without ':').
  std::string target;
  std::string scheme;

  friend bool operator==(const NavigationDecision&, const NavigationDecision&) = default;
};

}  // namespace corvel::shell::navigation
