// The resources module: close drops one of the calling page's resources
// (an image or a menu) and answers null.

#include <array>

#include "modules/services/args.hpp"
#include "modules/services/module_services.hpp"
#include "modules/tables.hpp"

namespace corvel::shell::services {

namespace {

using modules::CallScope;
using modules::Command;

CommandResult close(const Json& args, const CallScope& scope) {
  const auto id = integer_arg(args, "rid");
  if (!id) {
    return std::unexpected(id.error());
  }
  if (auto closed = scope.resources.close(*id); !closed) {
    return std::unexpected(closed.error());
  }
  return nullptr;
}

constexpr std::array commands{Command{"close", close}};

}  // namespace

std::span<const modules::Command> resources_commands() { return commands; }

}  // namespace corvel::shell::services
