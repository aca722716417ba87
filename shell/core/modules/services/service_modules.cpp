/*
 * Dispatches a service call by module name and command name to the matching command table. An
 * unknown module gets no result at all, while an unknown command of a known module gets a failed
 * result.
 */
#include <algorithm>
#include <array>

#include "corvel/shell/access.hpp"
#include "modules/services/module_services.hpp"

namespace corvel::shell::services {

namespace {

// Pairs a module's name with the function that hands out its command table, so the table is only
// reached once the name has matched.
struct ServiceModule {
  std::string_view name;
  std::span<const ServiceCommand> (*commands)();
};

// In byte order of the names.
constexpr std::array modules{
    ServiceModule{"event", event_commands},
    ServiceModule{"image", image_commands},
    ServiceModule{"path", path_commands},
    ServiceModule{"resources", resources_commands},
};

// Checked at compile time: these names must equal service_module_names in count and in order, so a
// new module has to be added to both lists.
static_assert(std::ranges::equal(modules, service_module_names, {}, &ServiceModule::name));

}  // namespace

std::optional<CommandResult> call_service_module(std::string_view module, std::string_view command,
                                                 const Json& args, const ModuleServices& services) {
  const auto served = std::ranges::find(modules, module, &ServiceModule::name);
  if (served == modules.end()) {
    return std::nullopt;
  }
  const auto table = served->commands();
  const auto found = std::ranges::find(table, command, &ServiceCommand::name);
  if (found == table.end()) {
    // The failure is wrapped here so the caller can tell a known module's missing command apart
    // from an unknown module, which answers nullopt.
    return CommandResult{std::unexpected(command_not_found(command))};
  }
  return found->run(args, services);
}

}  // namespace corvel::shell::services
