#pragma once
// The JSON shapes of the module answers (see module.hpp).

#include <optional>

#include "modules/module.hpp"

namespace corvel::shell::modules {

Json size_json(const LogicalSize& size);
Json position_json(const LogicalPosition& position);
Json monitor_json(const std::optional<backend::MonitorInfo>& monitor);
Json theme_json(Theme theme);

// A number argument of a command, or an error that names it.
std::expected<double, std::string> number_arg(const Json& args, std::string_view name);

}  // namespace corvel::shell::modules
