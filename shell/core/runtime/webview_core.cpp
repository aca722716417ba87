/*
 * Evaluates scripts in one web view from any thread: calls off the loop thread are posted through
 * the loop link, and a detached native web view or a refused post is reported as the web view
 * being gone.
 */
#include "runtime/webview_core.hpp"

namespace corvel::shell::detail {

WebviewCore::WebviewCore(std::shared_ptr<LoopLink> loop, std::string label, std::string window_label)
    : loop_(std::move(loop)), label_(std::move(label)), window_label_(std::move(window_label)) {}

std::expected<void, ShellError> WebviewCore::evaluate(std::string script) {
  if (!loop_->on_loop_thread()) {
    // The task holds the core only weakly, so a core destroyed before the loop runs it is skipped
    // rather than kept alive; on the loop thread the repeated call takes the native branch.
    const bool posted = loop_->post([core = weak_from_this(), script = std::move(script)]() mutable {
      if (const auto alive = core.lock()) {
        // Nobody is left to hear about a failure here.
        (void)alive->evaluate(std::move(script));
      }
    });
    if (!posted) {
      return std::unexpected(gone());
    }
    return {};
  }
  if (native_ == nullptr) {
    return std::unexpected(gone());
  }
  if (auto handed = native_->evaluate_script(std::move(script)); !handed) {
    return std::unexpected(ShellError{"the web view \"" + label_ + "\" did not take the script: " + handed.error()});
  }
  return {};
}

ShellError WebviewCore::gone() const { return ShellError{"the web view \"" + label_ + "\" is gone"}; }

Webview WebviewCore::handle() { return HandleAccess::webview(weak_from_this(), label_, window_label_); }

}  // namespace corvel::shell::detail
