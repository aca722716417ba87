#pragma once
// The shell's built-in modules: what each command a page may reach through
// the bridge answers. A module sees the calling window and web view through
// the backend interface, so the same logic serves every platform.
//
// Answer shapes (logical pixels, or physical ones where a command takes
// {"pixels": "physical"}):
//   size      {"width": w, "height": h}
//   position  {"x": x, "y": y}
//   monitor   {"name": text|null, "position": position, "size": size,
//              "workArea": {"position": position, "size": size},
//              "scaleFactor": n}
//   theme     "light" | "dark"

#include <span>
#include <string_view>

#include "corvel/shell/access.hpp"
#include "modules/command.hpp"

namespace corvel::shell::modules {

// One request the access check let through to a module: the command, its
// arguments, and the grants the check returned for it.
struct ModuleRequest {
  std::string_view module;
  std::string_view command;
  const Json& args;
  CommandGrants grants;
};

// The version of this web-view shell, reported by app|shell_version.
inline constexpr std::string_view shell_version = "0.1.0";

// The modules with handlers, by the name used in command keys.
std::span<const std::string_view> served_modules();

// The commands of the module `module`; none for a name no module has.
std::span<const Command> module_commands(std::string_view module);

// Runs the request's command of a served module, with the request's grants
// in the scope it hands on; a command the module does not have, or a module
// whose part of the scope is missing, answers "Command <command> not found".
CommandResult call_module(const ModuleRequest& request, const CallScope& scope);

}  // namespace corvel::shell::modules
