#pragma once
// The runtime's request for a new window while the core makes one for it:
// the event's arguments, the deferral that keeps the runtime waiting, and
// what window.open's features asked for. The opener's web view holds it
// between NewWindowRequested and the popup's Backend::create_window, which
// answers it with the new web view.

#include <optional>
#include <utility>

#include "runtime/backend.hpp"
#include "win32/webview2/com_ptr.hpp"
#include "win32/webview2/webview2.hpp"

namespace corvel::shell::win32 {

class PendingNewWindow {
 public:
  PendingNewWindow(webview2::ComPtr<webview2::ICoreWebView2NewWindowRequestedEventArgs> args,
                   webview2::ComPtr<webview2::ICoreWebView2Deferral> deferral)
      : args_(std::move(args)), deferral_(std::move(deferral)) {}
  PendingNewWindow(PendingNewWindow&&) = default;
  PendingNewWindow& operator=(PendingNewWindow&&) = default;
  // A request nobody answered opens nothing, and the runtime stops waiting.
  ~PendingNewWindow() {
    if (args_) refuse();
  }

  // The runtime loads the target in `webview`, related to the opener, once
  // the event is complete.
  void answer(webview2::ICoreWebView2* webview) {
    args_->put_NewWindow(webview);
    finish();
  }
  // No window was made: none opens, not even one of the runtime's own.
  void refuse() { finish(); }

  // What window.open's features asked for: the frame's top-left corner and
  // the client area's size, in logical pixels (CSS pixels of a page at
  // 100 %); none where the page asked none.
  std::optional<LogicalPosition> place;
  std::optional<LogicalSize> size;

 private:
  void finish() {
    args_->put_Handled(TRUE);
    if (deferral_) deferral_->Complete();
    args_.reset();
    deferral_.reset();
  }

  webview2::ComPtr<webview2::ICoreWebView2NewWindowRequestedEventArgs> args_;
  webview2::ComPtr<webview2::ICoreWebView2Deferral> deferral_;
};

}  // namespace corvel::shell::win32
