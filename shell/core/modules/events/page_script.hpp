#pragma once
// The page side of the event module (events.js), for the script the shell
// adds to every document: an expression whose value is a function of the
// bridge object (window.__CORVEL_SHELL__); calling it defines
// window.__CORVEL_EVENTS__.

#include <string_view>

namespace corvel::shell::events {

std::string_view page_events_script();

}  // namespace corvel::shell::events
