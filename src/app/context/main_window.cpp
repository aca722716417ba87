/*
 * The label comes from main_window_label, while the grant declaration spells "main" on its own.
 * The two must stay equal for this window to get its permissions.
 */
#include "app/context/main_window.hpp"

namespace corvel::app {

shell::WindowConfig main_window_config(std::string_view title, Url app_url) {
  shell::WindowConfig window;
  window.label = main_window_label;
  window.url = std::move(app_url);
  window.title = title;
  window.width = 1280;
  window.height = 800;
  window.min_width = 900;
  window.min_height = 600;
  window.center = true;
  return window;
}

}  // namespace corvel::app
