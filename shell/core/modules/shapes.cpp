/*
 * Turns the backend's figures into module answers. pixels_arg reads which pixels the caller wants,
 * and the JSON builders convert logical figures with whatever scale the caller passes, so the
 * caller chooses that scale: the window's, or each monitor's own.
 */
#include "modules/shapes.hpp"

#include <cmath>
#include <string>

namespace corvel::shell::modules {

namespace {

// Physical figures are rounded, while logical ones pass through unrounded: at scale 1.5, a logical
// width of 100.5 gives 150.75, which is answered as 151.
double in_pixels(double logical, Pixels pixels, double scale) {
  return pixels == Pixels::physical ? std::round(logical * scale) : logical;
}

}  // namespace

std::expected<Pixels, std::string> pixels_arg(const Json& args) {
  // Null arguments mean no arguments at all, so the logical default applies.
  if (args.is_null()) {
    return Pixels::logical;
  }
  if (!args.is_object()) {
    return std::unexpected(std::string{"invalid args: expected an object"});
  }
  const auto found = args.find("pixels");
  // A null "pixels" counts as absent; a value of any other type compares unequal to both names and
  // falls through to the error.
  if (found == args.end() || found->is_null() || *found == "logical") {
    return Pixels::logical;
  }
  if (*found == "physical") {
    return Pixels::physical;
  }
  return std::unexpected(std::string{R"(invalid args: "pixels" must be "logical" or "physical")"});
}

Json size_json(const LogicalSize& size, Pixels pixels, double scale) {
  return Json{{"width", in_pixels(size.width, pixels, scale)}, {"height", in_pixels(size.height, pixels, scale)}};
}

Json position_json(const LogicalPosition& position, Pixels pixels, double scale) {
  return Json{{"x", in_pixels(position.x, pixels, scale)}, {"y", in_pixels(position.y, pixels, scale)}};
}

Json monitor_json(const std::optional<backend::MonitorInfo>& monitor, Pixels pixels) {
  // When no monitor was found, the answer is JSON null, not an error.
  if (!monitor) {
    return nullptr;
  }
  const double scale = monitor->scale_factor;
  return Json{
      {"name", monitor->name ? Json(*monitor->name) : Json(nullptr)},
      {"position", position_json(monitor->position, pixels, scale)},
      {"size", size_json(monitor->size, pixels, scale)},
      {"workArea", Json{{"position", position_json(monitor->work_area_position, pixels, scale)},
                        {"size", size_json(monitor->work_area_size, pixels, scale)}}},
      {"scaleFactor", scale},
  };
}

// Every theme other than dark answers "light".
Json theme_json(Theme theme) { return theme == Theme::dark ? "dark" : "light"; }

}  // namespace corvel::shell::modules
