#include "navigation/popup_window.hpp"

namespace corvel::shell::navigation {

WindowConfig popup_window_config(const WindowConfig& opener, unsigned number) {
  WindowConfig popup;
  popup.label = std::string{popup_label_prefix} + std::to_string(number);
  popup.title = opener.title;
  popup.user_agent = opener.user_agent;
  popup.javascript_disabled = opener.javascript_disabled;
  popup.devtools = opener.devtools;
  popup.incognito = opener.incognito;
  popup.use_https_scheme = opener.use_https_scheme;
  popup.theme = opener.theme;
  popup.zoom_hotkeys_enabled = opener.zoom_hotkeys_enabled;
  // The engine places and sizes the window as the page asks; until then it
  // stays hidden.
  popup.url = Url::parse("about:blank").value();
  return popup;
}

}  // namespace corvel::shell::navigation
