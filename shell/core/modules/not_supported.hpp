#pragma once
// The answer of a command that exists only for another kind of system (a
// phone's activities, another desktop's application menu).

#include <string>
#include <string_view>

namespace corvel::shell::modules {

inline std::string not_supported_here(std::string_view command) {
  return std::string{command} + " is not supported on this platform";
}

}  // namespace corvel::shell::modules
