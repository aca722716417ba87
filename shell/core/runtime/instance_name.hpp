#pragma once
// The name under which one process of an application claims its profile.

#include <expected>
#include <optional>
#include <string>

#include "corvel/shell/app_context.hpp"

namespace corvel::shell::detail {

// "corvel-" and 32 hexadecimal digits of the SHA-256 of the profile folder
// of the first window created at start (of the identifier when that window
// has no folder): starts on the same profile share it, and nothing else
// does, whatever characters the folder's path holds.
std::expected<std::string, std::string> instance_name(const AppContext& context,
                                                      const std::optional<std::string>& local_app_data);

}  // namespace corvel::shell::detail
