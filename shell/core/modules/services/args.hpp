#pragma once
// Reading a command's arguments: each reader checks one field and names it
// in its error ("invalid args: \"path\" must be a string").

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/command.hpp"

namespace corvel::shell::services {

template <class T>
using Arg = std::expected<T, std::string>;

// The arguments must be a JSON object.
Arg<void> check_object(const Json& args);

Arg<std::string_view> string_arg(const Json& args, std::string_view name);
// Absent or null: nothing.
Arg<std::optional<std::string_view>> optional_string_arg(const Json& args, std::string_view name);
Arg<std::vector<std::string>> string_list_arg(const Json& args, std::string_view name);
// Any JSON number.
Arg<double> number_arg(const Json& args, std::string_view name);
// An integer from 0 to 2^53 - 1 (what a page's number holds exactly).
Arg<std::uint64_t> integer_arg(const Json& args, std::string_view name);
// Base64 text (RFC 4648, standard alphabet) or an array of integers 0-255.
Arg<std::vector<std::uint8_t>> bytes_arg(const Json& args, std::string_view name);

}  // namespace corvel::shell::services
