#pragma once
// Targets the shell hands to the system instead of a web view: the user's
// default browser for another site, the registered handler of a scheme
// (mailto:, tel:, and others once the user agreed).

#include <windows.h>

#include <expected>
#include <string>

#include "navigation/navigation.hpp"

namespace corvel::shell::win32 {

// Opens `target` (a parsed URL's href) with its scheme's handler; the error
// says why the system refused.
std::expected<void, std::string> open_with_system(const std::string& target);

// Carries out a decision that sends the target to the system: at once, or
// after the user agreed in a dialog over `owner` naming the scheme and the
// target (its default button is Cancel). Failures go to the log.
void hand_to_system(HWND owner, const navigation::NavigationDecision& decision);

}  // namespace corvel::shell::win32
