// The resources module: close drops one of the calling page's resources
// (an image or a menu) and answers null.

#include <array>

#include "modules/services/args.hpp"

namespace corvel::shell::services {

namespace {

CommandResult close(const Json& args, const ModuleServices& services) {
  const auto id = integer_arg(args, "rid");
  if (!id) {
    return std::unexpected(id.error());
  }
  if (auto closed = services.resources.close(*id); !closed) {
    return std::unexpected(closed.error());
  }
  return nullptr;
}

constexpr std::array commands{ServiceCommand{"close", close}};

}  // namespace

std::span<const ServiceCommand> resources_commands() { return commands; }

}  // namespace corvel::shell::services
