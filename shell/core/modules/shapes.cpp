#include "modules/shapes.hpp"

#include <string>

namespace corvel::shell::modules {

Json size_json(const LogicalSize& size) { return Json{{"width", size.width}, {"height", size.height}}; }

Json position_json(const LogicalPosition& position) { return Json{{"x", position.x}, {"y", position.y}}; }

Json monitor_json(const std::optional<backend::MonitorInfo>& monitor) {
  if (!monitor) {
    return nullptr;
  }
  return Json{
      {"name", monitor->name ? Json(*monitor->name) : Json(nullptr)},
      {"position", position_json(monitor->position)},
      {"size", size_json(monitor->size)},
      {"workArea", Json{{"position", position_json(monitor->work_area_position)},
                        {"size", size_json(monitor->work_area_size)}}},
      {"scaleFactor", monitor->scale_factor},
  };
}

Json theme_json(Theme theme) { return theme == Theme::dark ? "dark" : "light"; }

std::expected<double, std::string> number_arg(const Json& args, std::string_view name) {
  if (args.is_object()) {
    if (const auto found = args.find(name); found != args.end() && found->is_number()) {
      return found->get<double>();
    }
  }
  return std::unexpected("invalid args: \"" + std::string{name} + "\" must be a number");
}

}  // namespace corvel::shell::modules
