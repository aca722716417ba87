#include "modules/module.hpp"

#include <algorithm>
#include <array>

#include "corvel/shell/access.hpp"
#include "modules/tables.hpp"

namespace corvel::shell::modules {

namespace {

// The part of the call scope a module's commands need beyond the calling
// web view and its window; a caller without it is not served that module.
enum class Needs : unsigned char { nothing, services, menus };

struct Module {
  std::string_view name;
  std::span<const Command> (*commands)();
  Needs needs = Needs::nothing;
};

// Every module the shell serves, by the name used in command keys.
constexpr std::array registry{
    Module{"app", app_commands},
    Module{"webview", webview_commands},
    Module{"window", window_commands},
    Module{bridge_module_name, bridge_commands},
    Module{"event", services::event_commands, Needs::services},
    Module{"image", services::image_commands, Needs::services},
    Module{"path", services::path_commands, Needs::services},
    Module{"resources", services::resources_commands, Needs::services},
    Module{"menu", menus::menu_commands, Needs::menus},
};

constexpr auto served_names = [] {
  std::array<std::string_view, registry.size()> names{};
  std::ranges::transform(registry, names.begin(), &Module::name);
  return names;
}();

bool has_what_it_needs(const CallScope& scope, Needs needs) {
  switch (needs) {
    case Needs::services:
      return scope.services != nullptr;
    case Needs::menus:
      return scope.menus != nullptr;
    case Needs::nothing:
      break;
  }
  return true;
}

}  // namespace

std::span<const std::string_view> served_modules() { return served_names; }

std::span<const Command> module_commands(std::string_view module) {
  const auto found = std::ranges::find(registry, module, &Module::name);
  return found == registry.end() ? std::span<const Command>{} : found->commands();
}

CommandResult call_module(const ModuleRequest& request, const CallScope& scope) {
  const auto& [module, command, args, grants] = request;
  const auto served = std::ranges::find(registry, module, &Module::name);
  if (served != registry.end() && has_what_it_needs(scope, served->needs)) {
    const auto table = served->commands();
    if (const auto found = std::ranges::find(table, command, &Command::name); found != table.end()) {
      CallScope granted = scope;
      granted.grants = &grants;
      return found->run(args, granted);
    }
  }
  return std::unexpected(command_not_found(command));
}

}  // namespace corvel::shell::modules
