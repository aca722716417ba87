#include "bridge/document_script.hpp"

#include "bridge/protocol.hpp"
#include "corvel_shell_bridge_embedded.hpp"
#include "modules/events/page_script.hpp"

namespace corvel::shell::bridge {

std::string document_start_script(const DocumentScriptConfig& config) {
  const Json settings{
      {"windowLabel", std::string{config.window_label}},
      {"webviewLabel", std::string{config.webview_label}},
      {"token", std::string{config.token}},
  };
  // Each file is one expression; the line breaks before the closing
  // parentheses keep a trailing line comment from swallowing them.
  std::string script = "(function () {\n\"use strict\";\nvar shell = (";
  script += scripts::bridge;
  script += "\n)(";
  script += settings.dump(-1, ' ', false, Json::error_handler_t::replace);
  script += ", ";
  script += scripts::transport;
  script += "\n);\n(";
  script += scripts::drag_region;
  script += "\n)(shell);\n(";
  script += events::page_events_script();
  script += "\n)(shell);\n})();\n";
  return script;
}

}  // namespace corvel::shell::bridge
