#pragma once
// What the stand-in runtime plays to the host: a JSON file named by
// CORVEL_FAKE_WEBVIEW2_SCENARIO,
//
//   {"environment_result": 0, "controller_result": 0, "steps": [ ... ]}
//
// The results (HRESULTs, default 0) go to the creation handlers;
// "controller_failures": N gives controller_result to the first N controller
// creations only (the later ones succeed). The host's
// document scripts fail when the scenario says so:
//
//   "document_script_result": HRESULT     the completion handler gets it
//   "document_script_returns": HRESULT    AddScriptToExecuteOnDocumentCreated
//                                         returns it, and nothing completes
//   "document_script_fails_after": N      the first N calls succeed (default 0)
//
// Which document runs a script the host adds while ContentLoading is raised
// (the runtime does not say, so each order it allows is a choice here):
//
//   "document_script_order": "next"       only the documents after this one
//                                         (the default)
//   "document_script_order": "current"    this document already
//   "document_script_order": "late"       only the documents after this one,
//                                         and the add completes only once this
//                                         document has posted its first
//                                         message (or the next one commits)
//   Scripts removed during the event no longer run in this document under
//   "current" and "late".
//
// The steps start once the host first navigates, one after another from the
// host's message loop; while the host has no controller that navigated (it
// replaces one whose browser process died) they wait for it, unless the step
// says "without_web_view": true. Such a step acts on the host's window as
// last seen; only the window steps (wait, inspect_window, minimize_window,
// restore_window, close_window) make sense for it.
//
//   {"do": "content_loading", "source": URL}   a new document at URL commits
//   {"do": "source_changed", "source": URL, "new_document": false}
//   {"do": "navigation_completed", "success": true}
//   {"do": "web_message", "source": URL, "token": "current", "body": TEXT,
//    "posted": "string"}
//        a message from the document at `source` (default: the current
//        one); token "current" is the page token of the current document;
//        posted as the string token + "\n" + body, as the object
//        {token, body} ("object"), or as the value of "text" ("raw")
//   {"do": "process_failed", "kind": 1}         0: browser, 1: renderer
//   {"do": "resource_request", "uri": URL}
//   {"do": "inspect_window"}                   logs the host window's geometry
//   {"do": "dpi_changed", "dpi": 144}          sends WM_DPICHANGED with the
//                                              frame scaled from 96 DPI
//   {"do": "focus_window"}                     activates another window, then
//                                              the host's again
//   {"do": "set_window_pos", "x": 10, "y": 20, "width": 800, "height": 600}
//                                              moves and sizes the host's frame
//                                              (physical pixels)
//   {"do": "apps_theme", "dark": true}         writes the user's light/dark
//                                              choice for apps and sends the
//                                              host WM_SETTINGCHANGE
//                                              ("ImmersiveColorSet")
//   {"do": "inspect_menu"}                     logs the host's menu bar (GetMenu)
//   {"do": "menu_command", "text": "Ping"}     sends WM_COMMAND for the bar's
//                                              item of that text
//   {"do": "accelerator_key", "key": "U", "ctrl": true, "shift": false,
//    "alt": false}                             raises AcceleratorKeyPressed
//                                              with those modifiers held
//                                              ("virtual_key": N for keys
//                                              that are no letter or digit)
//   {"do": "navigation_starting", "uri": URL, "user_initiated": true,
//    "redirected": false}                      raises NavigationStarting
//   {"do": "new_window_requested", "uri": URL, "user_initiated": false,
//    "features": {"left": 10, "top": 20, "width": 400, "height": 300}}
//                                              raises NewWindowRequested
//                                              (features: what window.open
//                                              asked for; a pair left out
//                                              was not asked for)
//   {"do": "permission_requested", "uri": URL, "kind": 4}
//                                              raises PermissionRequested
//                                              (kind: COREWEBVIEW2_PERMISSION_KIND)
//   {"do": "full_screen_changed", "full_screen": true}
//   {"do": "window_close_requested"}           the page called window.close()
//   {"do": "answer_dialog", "button": "yes"}   waits (up to 5 s) for a dialog
//                                              of the host, logs its title and
//                                              text, and presses the button
//                                              (yes, no, ok, cancel)
//   Steps act on the web view of the host's first live controller, or on
//   the one of "web_view": N (controllers in the order they were made, from
//   0; a page's popup gets one of its own).
//   {"do": "minimize_window"}
//   {"do": "restore_window"}                   as the user does from the taskbar
//   {"do": "wait", "milliseconds": N}
//   {"do": "close_window"}                     posts WM_CLOSE to the host window

#include <windows.h>

#include <vector>

#include "call_log.hpp"
#include "fake_objects.hpp"

namespace corvel::fake_webview2 {

class Scenario {
 public:
  Scenario();

  HRESULT environment_result() const;
  HRESULT controller_result();

  // How the host's next AddScriptToExecuteOnDocumentCreated call goes.
  struct DocumentScriptOutcome {
    HRESULT returned = S_OK;
    HRESULT completed = S_OK;
  };
  DocumentScriptOutcome next_document_script();

  enum class ScriptOrder { next, current, late };
  ScriptOrder document_script_order() const;

  void attach(ComPtr<FakeController> controller);
  void detach(FakeController* controller);
  // The host navigated for the first time: the steps begin.
  void start();

 private:
  void play(std::size_t index, int waited = 0);
  void run_step(const Json& step);
  // The steps that need only the host's window; false for any other.
  bool run_window_step(const std::string& action, HWND window);
  // The controller a step names; none when it is closed or was never made.
  ComPtr<FakeController> target(const Json& step) const;
  // Presses a button of the host's dialog; false while there is none.
  bool answer_dialog(const Json& step);

  Json script_;
  ComPtr<FakeController> controller_;
  // Every controller made, in order; the closed ones are null.
  std::vector<ComPtr<FakeController>> made_;
  HWND window_ = nullptr;  // the host's, as the last controller had it
  bool started_ = false;
  std::int64_t document_scripts_ = 0;
  std::int64_t controllers_ = 0;
};

// The one scenario of this process.
Scenario& scenario();

}  // namespace corvel::fake_webview2
