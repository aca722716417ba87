#pragma once
// The JSON shapes of the module answers (see module.hpp).

#include <optional>

#include "modules/command.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::modules {

// The pixels a size or position is given in: logical (scale-independent,
// the default) or physical (the device's, logical times the scale factor,
// rounded to whole pixels).
enum class Pixels : unsigned char { logical, physical };

// The optional "pixels" argument: "logical" or "physical". Arguments must be
// an object, or absent (null).
std::expected<Pixels, std::string> pixels_arg(const Json& args);

// A command that answers in the pixels its arguments ask for: reads them,
// then runs `run(args, scope, pixels)`.
template <auto run>
CommandResult with_pixels(const Json& args, const CallScope& scope) {
  const auto pixels = pixels_arg(args);
  if (!pixels) {
    return std::unexpected(pixels.error());
  }
  return run(args, scope, *pixels);
}

// `scale` converts to physical pixels; logical answers ignore it.
Json size_json(const LogicalSize& size, Pixels pixels = Pixels::logical, double scale = 1);
Json position_json(const LogicalPosition& position, Pixels pixels = Pixels::logical, double scale = 1);
// A monitor's physical figures use its own scale factor.
Json monitor_json(const std::optional<backend::MonitorInfo>& monitor, Pixels pixels = Pixels::logical);
Json theme_json(Theme theme);

}  // namespace corvel::shell::modules
