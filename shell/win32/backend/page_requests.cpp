// What a page asks of the web view beyond its own document: to go somewhere
// (NavigationStarting), to open a window (NewWindowRequested), to use a
// device or to notify (PermissionRequested), to fill the screen, and a
// popup's window.close(). Where the page goes is the core's decision; this
// file carries it out with the runtime's and the system's means.

#include <cstdio>

#include <memory>
#include <optional>
#include <string>

#include "page_permissions/prompt_policy.hpp"
#include "win32/backend/system_handler.hpp"
#include "win32/backend/webview_host.hpp"
#include "win32/backend/wide_text.hpp"

namespace corvel::shell::win32 {

using namespace webview2;
using navigation::NavigationAction;

namespace {

using page_permissions::PagePermission;
using page_permissions::PermissionVerdict;

// The kinds the shell has rules for; none for the others, which the runtime
// answers itself.
std::optional<PagePermission> page_permission_of(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::notifications:
      return PagePermission::notifications;
    case PermissionKind::clipboard_read:
      return PagePermission::clipboard_read;
    case PermissionKind::geolocation:
      return PagePermission::geolocation;
    case PermissionKind::camera:
      return PagePermission::camera;
    case PermissionKind::microphone:
      return PagePermission::microphone;
    default:
      return std::nullopt;
  }
}

// The core's question in a dialog over the window; No is the default button,
// so a stray Enter grants nothing.
bool user_allows(HWND owner, const page_permissions::PromptText& prompt) {
  const std::wstring text = to_wide(prompt.question + ".\n\n" + prompt.detail).value_or(L"");
  const std::wstring title = to_wide(prompt.title).value_or(L"");
  return MessageBoxW(owner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The runtime's request with window.open's features, in logical pixels: CSS
// pixels of a page at 100 %.
PendingNewWindow pending_new_window(ICoreWebView2NewWindowRequestedEventArgs& args,
                                    ComPtr<ICoreWebView2Deferral> deferral) {
  PendingNewWindow pending(ComPtr<ICoreWebView2NewWindowRequestedEventArgs>::retain(&args), std::move(deferral));
  ComPtr<ICoreWebView2WindowFeatures> features;
  if (FAILED(args.get_WindowFeatures(features.put())) || !features) return pending;
  BOOL has_position = FALSE;
  BOOL has_size = FALSE;
  UINT32 left = 0, top = 0, width = 0, height = 0;
  if (SUCCEEDED(features->get_HasPosition(&has_position)) && has_position && SUCCEEDED(features->get_Left(&left)) &&
      SUCCEEDED(features->get_Top(&top))) {
    pending.place = LogicalPosition{static_cast<double>(left), static_cast<double>(top)};
  }
  // The runtime reports a value it could not read as 0: no size then.
  if (SUCCEEDED(features->get_HasSize(&has_size)) && has_size && SUCCEEDED(features->get_Width(&width)) &&
      SUCCEEDED(features->get_Height(&height)) && width > 0 && height > 0) {
    pending.size = LogicalSize{static_cast<double>(width), static_cast<double>(height)};
  }
  return pending;
}

void report_refusal(const navigation::NavigationDecision& decision) {
  std::fprintf(stderr, "refused a navigation to %s\n", decision.target.c_str());
}

}  // namespace

void WebviewHost::later(std::move_only_function<void(WebviewHost&)> task) {
  const std::weak_ptr<Liveness> weak = liveness_;
  tasks_.post([weak, task = std::move(task)]() mutable {
    const auto alive = weak.lock();
    if (alive && alive->host && !alive->host->closed_) task(*alive->host);
  });
}

void WebviewHost::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs& args) {
  wchar_t* raw_target = nullptr;
  args.get_Uri(&raw_target);
  const auto target = take_runtime_string(raw_target);
  if (!target) return;
  BOOL user_initiated = FALSE;
  BOOL redirected = FALSE;
  args.get_IsUserInitiated(&user_initiated);
  args.get_IsRedirected(&redirected);
  const std::string source = current_source();
  // The runtime calls the user's reload of the page shown user-initiated
  // too: that is no click towards another site.
  const bool user_click = user_initiated && !redirected && *target != source;
  const auto decision = events_.navigation_requested(
      {.target = *target, .source = source, .main_frame = true, .user_click = user_click, .new_window = false});
  if (decision.action == NavigationAction::proceed || decision.action == NavigationAction::open_new_window) return;
  // The page stays as it is, whatever happens to the target.
  args.put_Cancel(TRUE);
  if (decision.action == NavigationAction::refuse) {
    report_refusal(decision);
    return;
  }
  later([decision](WebviewHost& host) { hand_to_system(host.window_.handle(), decision); });
}

void WebviewHost::on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs& args) {
  wchar_t* raw_target = nullptr;
  args.get_Uri(&raw_target);
  const auto target = take_runtime_string(raw_target);
  BOOL user_initiated = FALSE;
  args.get_IsUserInitiated(&user_initiated);
  const auto decision = events_.navigation_requested({.target = target.value_or(""),
                                                      .source = current_source(),
                                                      .main_frame = true,
                                                      .user_click = user_initiated != FALSE,
                                                      .new_window = true});
  if (decision.action != NavigationAction::open_new_window) {
    // No window of the runtime's own either.
    args.put_Handled(TRUE);
    if (decision.action == NavigationAction::refuse) {
      report_refusal(decision);
    } else if (decision.action != NavigationAction::proceed) {
      later([decision](WebviewHost& host) { hand_to_system(host.window_.handle(), decision); });
    }
    return;
  }
  // The runtime waits for the new web view, which the core makes from the
  // loop once this handler has returned; the request waits here meanwhile,
  // for the popup's create_window to answer.
  ComPtr<ICoreWebView2Deferral> deferral;
  args.GetDeferral(deferral.put());
  later([pending = pending_new_window(args, std::move(deferral)), target = decision.target](WebviewHost& host) mutable {
    host.new_window_request_ = std::move(pending);
    const std::weak_ptr<Liveness> opener = host.liveness_;
    host.events_.window_opened(target);
    // The opener may have gone while the window was made (the wait for the
    // new web view runs the loop), and its request with it.
    const auto alive = opener.lock();
    if (!alive || !alive->host) return;
    // Still here, no window was made for it: refused as it goes.
    host.new_window_request_.reset();
  });
}

void WebviewHost::on_permission_requested(ICoreWebView2PermissionRequestedEventArgs& args) {
  PermissionKind asked = PermissionKind::unknown_permission;
  args.get_PermissionKind(&asked);
  const auto kind = page_permission_of(asked);
  if (!kind) return;  // the runtime's own rules
  wchar_t* raw_uri = nullptr;
  args.get_Uri(&raw_uri);
  const std::string uri = take_runtime_string(raw_uri).value_or("");
  const std::string top = current_source();
  // The runtime names the document that asks: a frame's own where a frame
  // asks, which the core judges with the top-level document.
  const auto question = events_.permission_requested(
      {.kind = *kind, .top_document = top, .frame = uri == top ? std::string_view{} : std::string_view{uri}});
  if (question.decision.verdict != PermissionVerdict::ask) {
    args.put_State(question.decision.verdict == PermissionVerdict::allow ? PermissionState::allow
                                                                         : PermissionState::deny);
    return;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  args.GetDeferral(deferral.put());
  auto request = ComPtr<ICoreWebView2PermissionRequestedEventArgs>::retain(&args);
  later([request, deferral, kind = *kind, top, frame = uri == top ? std::string{} : uri](WebviewHost& host) {
    // A request of the same kind may have been answered meanwhile: asked
    // again, the core knows the answer now.
    const auto again = host.events_.permission_requested({.kind = kind, .top_document = top, .frame = frame});
    bool allowed = again.decision.verdict == PermissionVerdict::allow;
    if (again.decision.verdict == PermissionVerdict::ask) {
      allowed = user_allows(host.window_.handle(), again.prompt);
      host.events_.permission_answered(again.decision.origin, kind, allowed);
    }
    request->put_State(allowed ? PermissionState::allow : PermissionState::deny);
    if (deferral) deferral->Complete();
  });
}

void WebviewHost::on_full_screen_changed() {
  BOOL full_screen = FALSE;
  if (webview_ && SUCCEEDED(webview_->get_ContainsFullScreenElement(&full_screen))) {
    window_.set_fullscreen(full_screen != FALSE);
  }
}

void WebviewHost::on_window_close_requested() {
  // A declared window stays: only the window a page opened is the page's to
  // close.
  if (popup_) later([](WebviewHost& host) { host.window_.close(); });
}

}  // namespace corvel::shell::win32
