#pragma once
// Each module's command table, defined in the module's own file and served
// through the registry in module.cpp. A new module is one table here and
// one line there.

#include <span>

#include "modules/command.hpp"

namespace corvel::shell::modules {
std::span<const Command> app_commands();
std::span<const Command> bridge_commands();
std::span<const Command> webview_commands();
std::span<const Command> window_commands();
}  // namespace corvel::shell::modules

namespace corvel::shell::services {
std::span<const modules::Command> event_commands();
std::span<const modules::Command> image_commands();
std::span<const modules::Command> path_commands();
std::span<const modules::Command> resources_commands();
}  // namespace corvel::shell::services

namespace corvel::shell::menus {
std::span<const modules::Command> menu_commands();
}  // namespace corvel::shell::menus
