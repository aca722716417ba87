#include "corvel/shell/app.hpp"
#include "corvel/shell/webview.hpp"
#include "runtime/runtime.hpp"
#include "runtime/webview_core.hpp"

namespace corvel::shell {

std::optional<WebviewWindow> App::get_webview_window(std::string_view label) const {
  return runtime_->find_webview_window(label);
}

std::expected<void, ShellError> Webview::eval(std::string script) const {
  const auto core = detail::HandleAccess::core(*this);
  if (!core) {
    return std::unexpected(ShellError{"the web view \"" + label_ + "\" is gone"});
  }
  return core->evaluate(std::move(script));
}

}  // namespace corvel::shell
