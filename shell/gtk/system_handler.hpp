#pragma once
// Hands a URI (a web page, mailto:, a folder's file: URI) to the desktop's
// handler for it: xdg-open, started with an argument vector, never through
// a shell, so nothing in the URI is interpreted on the way.

#include <expected>
#include <string>

namespace corvel::shell::gtk {

[[nodiscard]] std::expected<void, std::string> open_with_system(const std::string& uri);

}  // namespace corvel::shell::gtk
