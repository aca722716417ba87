#include <string>

#include "app/capabilities/capabilities.hpp"

namespace corvel::capabilities {

shell::GrantDeclaration main_window_grants(std::string_view app_host) {
  const std::string host(app_host);
  return shell::GrantDeclaration{
      .permissions = {"core:default"},
      .window_patterns = {"main"},
      .webview_patterns = {},
      .local_pages = true,
      .remote_urls = {"https://" + host + "/*", "https://www." + host + "/*", "https://api." + host + "/*"},
  };
}

}  // namespace corvel::capabilities
