#pragma once
// Event names, and the events the shell raises itself.
//
// A name is 1 to 256 characters of ASCII letters, digits and "-", "/", ":",
// "_". Names beginning with "corvel:" are the shell's: pages may listen to
// them but not emit them.
//
// The shell's window events go to the web views of the window they concern;
// their payloads (sizes and positions in logical pixels, and in physical
// pixels, which are logical times the scale factor, rounded):
//   corvel:window-resized          {"window": label, "logical": {"width", "height"},
//                                   "physical": {"width", "height"}, "scaleFactor": n}
//                                  the client area's new size
//   corvel:window-moved            {"window": label, "logical": {"x", "y"},
//                                   "physical": {"x", "y"}, "scaleFactor": n}
//                                  the client area's new top-left corner
//   corvel:window-focus-changed    {"window": label, "focused": bool}
//   corvel:window-scale-changed    {"window": label, "scaleFactor": n,
//                                   "logical": size, "physical": size}
//                                  the new factor and the client area's size
//   corvel:window-theme-changed    {"window": label, "theme": "light" | "dark"}
//   corvel:window-close-requested  {"window": label}
//                                  the user asked to close the window; it closes

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace corvel::shell::events {

inline constexpr std::size_t max_event_name_length = 256;
inline constexpr std::string_view reserved_prefix = "corvel:";

inline constexpr std::string_view window_resized = "corvel:window-resized";
inline constexpr std::string_view window_moved = "corvel:window-moved";
inline constexpr std::string_view window_focus_changed = "corvel:window-focus-changed";
inline constexpr std::string_view window_scale_changed = "corvel:window-scale-changed";
inline constexpr std::string_view window_theme_changed = "corvel:window-theme-changed";
inline constexpr std::string_view window_close_requested = "corvel:window-close-requested";

// Nothing when `name` is a valid event name, else the page's error text.
[[nodiscard]] std::expected<void, std::string> check_event_name(std::string_view name);

// Whether a page may emit `name` (a valid name outside the shell's prefix).
[[nodiscard]] std::expected<void, std::string> check_page_event_name(std::string_view name);

}  // namespace corvel::shell::events
