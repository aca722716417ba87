#include "modules/events/page_script.hpp"

#include "corvel_shell_events_embedded.hpp"

namespace corvel::shell::events {

std::string_view page_events_script() { return scripts::page_events; }

}  // namespace corvel::shell::events
