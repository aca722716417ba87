#include "modules/events/event_names.hpp"

#include <algorithm>

namespace corvel::shell::events {

namespace {

bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
         c == ':' || c == '_';
}

}  // namespace

std::expected<void, std::string> check_event_name(std::string_view name) {
  if (name.empty()) {
    return std::unexpected(std::string{"invalid event name: it is empty"});
  }
  if (name.size() > max_event_name_length) {
    return std::unexpected("invalid event name: longer than " + std::to_string(max_event_name_length) + " characters");
  }
  if (!std::ranges::all_of(name, is_name_character)) {
    return std::unexpected("invalid event name \"" + std::string{name} +
                           "\": only letters, digits and - / : _ are allowed");
  }
  return {};
}

std::expected<void, std::string> check_page_event_name(std::string_view name) {
  if (auto valid = check_event_name(name); !valid) {
    return valid;
  }
  if (name.starts_with(reserved_prefix)) {
    return std::unexpected("event name \"" + std::string{name} + "\" is reserved for the shell's own events");
  }
  return {};
}

}  // namespace corvel::shell::events
