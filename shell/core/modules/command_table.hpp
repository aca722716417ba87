#pragma once
// One module's commands: a name and the function that answers it.

#include <span>
#include <string_view>

#include "modules/module.hpp"

namespace corvel::shell::modules {

struct Command {
  std::string_view name;
  CommandResult (*run)(const Json& args, const CallScope& scope);
};

CommandResult run_command(std::span<const Command> table, std::string_view command, const Json& args,
                          const CallScope& scope);

// The module tables, one per file.
std::span<const Command> window_commands();
std::span<const Command> webview_commands();
std::span<const Command> app_commands();
std::span<const Command> bridge_commands();

}  // namespace corvel::shell::modules
