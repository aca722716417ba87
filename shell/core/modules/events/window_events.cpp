#include "modules/events/window_events.hpp"

#include <cmath>
#include <string>

namespace corvel::shell::events {

namespace {

using Json = nlohmann::json;

// Physical pixels are whole; a factor that is not a positive finite number
// is taken as 1.
double physical(double logical, double scale_factor) {
  const double factor = std::isfinite(scale_factor) && scale_factor > 0 ? scale_factor : 1.0;
  return std::round(logical * factor);
}

Json size_pair(LogicalSize size, double scale_factor) {
  return Json{
      {"logical", Json{{"width", size.width}, {"height", size.height}}},
      {"physical",
       Json{{"width", physical(size.width, scale_factor)}, {"height", physical(size.height, scale_factor)}}},
  };
}

Json with_window(std::string_view window, Json payload) {
  payload["window"] = std::string{window};
  return payload;
}

}  // namespace

Json resized_payload(std::string_view window, LogicalSize size, double scale_factor) {
  Json payload = size_pair(size, scale_factor);
  payload["scaleFactor"] = scale_factor;
  return with_window(window, std::move(payload));
}

Json moved_payload(std::string_view window, LogicalPosition position, double scale_factor) {
  return with_window(
      window,
      Json{
          {"logical", Json{{"x", position.x}, {"y", position.y}}},
          {"physical", Json{{"x", physical(position.x, scale_factor)}, {"y", physical(position.y, scale_factor)}}},
          {"scaleFactor", scale_factor},
      });
}

Json focus_changed_payload(std::string_view window, bool focused) {
  return with_window(window, Json{{"focused", focused}});
}

// The same shape as a resize: the new factor with the size it gives.
Json scale_changed_payload(std::string_view window, double scale_factor, LogicalSize size) {
  return resized_payload(window, size, scale_factor);
}

Json theme_changed_payload(std::string_view window, Theme theme) {
  return with_window(window, Json{{"theme", theme == Theme::dark ? "dark" : "light"}});
}

Json close_requested_payload(std::string_view window) { return with_window(window, Json::object()); }

}  // namespace corvel::shell::events
