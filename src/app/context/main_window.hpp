#pragma once

#include "corvel/shell/window_config.hpp"
#include "corvel/url.hpp"

namespace corvel::app {

inline constexpr std::string_view main_window_label = "main";

// The window "main": the production web application, 1280 x 800 logical
// pixels, centred, never smaller than 900 x 600. Everything else is the
// shell's default.
shell::WindowConfig main_window_config(std::string_view title, Url app_url);

}  // namespace corvel::app
