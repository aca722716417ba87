// The app module: who the application is. Listener registration is checked
// and accepted for the page's sake; a desktop shell raises none of the
// application events (a phone app's back button, pausing and resuming) that
// such listeners wait for.

#include <array>

#include "corvel/expected.hpp"
#include "corvel/shell/app_context.hpp"
#include "modules/module.hpp"
#include "modules/tables.hpp"
#include "modules/services/args.hpp"

namespace corvel::shell::modules {

namespace {

CommandResult check_listener_args(const Json& args) {
  if (auto failed = first_failure(services::string_arg(args, "event"), services::integer_arg(args, "handler"))) {
    return *failed;
  }
  return nullptr;
}

constexpr std::array commands{
    Command{"name",
            [](const Json&, const CallScope& scope) -> CommandResult { return scope.app.identity.product_name; }},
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
