#pragma once
// The content type the internal origin serves a file under, from its name.

#include <string_view>

namespace corvel::shell::detail {

// "text/html; charset=utf-8" for "index.html"; "application/octet-stream"
// for names it does not know.
std::string_view mime_type_for_path(std::string_view path);

}  // namespace corvel::shell::detail
