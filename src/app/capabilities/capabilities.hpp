#pragma once
// The program's grant declarations for the page bridge.

#include <string_view>

#include "corvel/shell/access.hpp"

namespace corvel::capabilities {

// The window "main" gets the built-in modules' default permissions, for its
// local pages and for https pages on `app_host` (the production web
// application's host) and on its "www" and "api" hosts, any path.
shell::GrantDeclaration main_window_grants(std::string_view app_host);

}  // namespace corvel::capabilities
