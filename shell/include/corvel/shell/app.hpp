#pragma once
// The running application, as the setup hook sees it.

#include <optional>
#include <string_view>

#include "corvel/shell/webview.hpp"

namespace corvel::shell {

namespace detail {
class Runtime;
struct HandleAccess;
}  // namespace detail

class App {
 public:
  // The window labelled `label` with its web view, when every web view of
  // that window carries the window's label; nothing otherwise.
  std::optional<WebviewWindow> get_webview_window(std::string_view label) const;

 private:
  friend struct detail::HandleAccess;
  explicit App(detail::Runtime& runtime) : runtime_(&runtime) {}

  detail::Runtime* runtime_;
};

}  // namespace corvel::shell
