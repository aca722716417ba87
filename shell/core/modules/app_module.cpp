// The app module: who the application is. Listener registration is accepted
// for the page's sake; a desktop shell raises none of those application
// events.

#include <array>

#include "modules/command_table.hpp"

namespace corvel::shell::modules {

namespace {

CommandResult check_listener_args(const Json& args) {
  const bool valid = args.is_object() && args.contains("event") && args["event"].is_string() &&
                     args.contains("handler") && args["handler"].is_number_integer();
  if (!valid) {
    return std::unexpected(std::string{"invalid args: expected {\"event\": string, \"handler\": integer}"});
  }
  return nullptr;
}

constexpr std::array commands{
    Command{"name", [](const Json&, const CallScope& scope) -> CommandResult { return scope.app.identity.product_name; }},
    Command{"version", [](const Json&, const CallScope& scope) -> CommandResult { return scope.app.identity.version; }},
    Command{"identifier",
            [](const Json&, const CallScope& scope) -> CommandResult { return scope.app.identity.identifier; }},
    Command{"shell_version", [](const Json&, const CallScope&) -> CommandResult { return shell_version; }},
    // The program runs unpackaged, from wherever it was built or copied.
    Command{"bundle_type", [](const Json&, const CallScope&) -> CommandResult { return nullptr; }},
    Command{"supports_multiple_windows", [](const Json&, const CallScope&) -> CommandResult { return true; }},
    Command{"register_listener", [](const Json& args, const CallScope&) { return check_listener_args(args); }},
    Command{"remove_listener", [](const Json& args, const CallScope&) { return check_listener_args(args); }},
};

}  // namespace

std::span<const Command> app_commands() { return commands; }

}  // namespace corvel::shell::modules
