#pragma once
// Handles to the web views and windows the shell owns. A handle is a small
// value: copy it freely. It does not keep its web view alive; once the web
// view is gone, evaluating a script through the handle is an error.

#include <expected>
#include <memory>
#include <string>

#include "corvel/shell/error.hpp"

namespace corvel::shell {

namespace detail {
class WebviewCore;
struct HandleAccess;
}  // namespace detail

class Webview {
 public:
  const std::string& label() const { return label_; }
  // The label of the window that holds the web view.
  const std::string& window_label() const { return window_label_; }

  // Hands `script` to the web view for execution in its current top-level
  // document. Does not wait for the script and yields no result; fails only
  // when the request cannot be delivered (the web view is gone, or the engine
  // refused it). From a thread other than the event loop's, the request is
  // posted to the loop and counts as delivered.
  [[nodiscard]] std::expected<void, ShellError> eval(std::string script) const;

 private:
  friend struct detail::HandleAccess;
  Webview(std::weak_ptr<detail::WebviewCore> core, std::string label, std::string window_label)
      : core_(std::move(core)), label_(std::move(label)), window_label_(std::move(window_label)) {}

  std::weak_ptr<detail::WebviewCore> core_;
  std::string label_;
  std::string window_label_;
};

// A window whose only web view carries the window's own label.
class WebviewWindow {
 public:
  const std::string& label() const { return webview_.window_label(); }
  const Webview& webview() const { return webview_; }

  [[nodiscard]] std::expected<void, ShellError> eval(std::string script) const {
    return webview_.eval(std::move(script));
  }

 private:
  friend struct detail::HandleAccess;
  explicit WebviewWindow(Webview webview) : webview_(std::move(webview)) {}

  Webview webview_;
};

}  // namespace corvel::shell
