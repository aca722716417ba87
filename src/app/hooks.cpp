#include "app/hooks.hpp"

#include "app/device_identity.hpp"
#include "app/context/main_window.hpp"

namespace corvel::app {

std::expected<void, shell::ShellError> setup_hook(shell::App& app) {
  if (const auto window = app.get_webview_window(main_window_label)) {
    // A failed delivery is not reported; the next page load delivers again.
    (void)window->eval(build_device_script());
  }
  return {};
}

void page_load_hook(const shell::Webview& webview, const shell::PageLoadPayload&) {
  // As above: a page the script did not reach gets it at its next load.
  (void)webview.eval(build_device_script());
}

}  // namespace corvel::app
