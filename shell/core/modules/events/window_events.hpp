#pragma once
// The payloads of the shell's window events (names and shapes in
// event_names.hpp), made from what a backend reports in logical pixels.

#include <string_view>

#include <nlohmann/json.hpp>

#include "corvel/shell/window_config.hpp"

namespace corvel::shell::events {

nlohmann::json resized_payload(std::string_view window, LogicalSize size, double scale_factor);
nlohmann::json moved_payload(std::string_view window, LogicalPosition position, double scale_factor);
nlohmann::json focus_changed_payload(std::string_view window, bool focused);
nlohmann::json scale_changed_payload(std::string_view window, double scale_factor, LogicalSize size);
nlohmann::json theme_changed_payload(std::string_view window, Theme theme);
nlohmann::json close_requested_payload(std::string_view window);

}  // namespace corvel::shell::events
