// The bridge's own module. Channel data carries large payloads beside a
// message; no command of this shell answers with any, so there is never
// data to fetch.

#include <array>

#include "modules/tables.hpp"

namespace corvel::shell::modules {

namespace {

constexpr std::array commands{
    Command{"fetch_channel_data",
            [](const Json&, const CallScope&) -> CommandResult {
              return std::unexpected(std::string{"no channel data is waiting"});
            }},
};

}  // namespace

std::span<const Command> bridge_commands() { return commands; }

}  // namespace corvel::shell::modules
