#pragma once
// The answer of a command that exists only for another kind of system (a
// phone's activities, another desktop's application menu).

#include <string>
#include <string_view>

#include "modules/command.hpp"

namespace corvel::shell::modules {

// The handler of such a command, for a module's table.
template <std::string_view const& command>
CommandResult not_supported(const Json&, const CallScope&) {
  return std::unexpected(std::string{command} + " is not supported on this platform");
}

}  // namespace corvel::shell::modules
