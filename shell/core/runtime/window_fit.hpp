#pragma once
// Where a new window goes when it is larger than the work area of the screen
// it opens on (a 1280 x 800 window at 150 % is 1920 x 1200 pixels, more than
// a 1920 x 1080 screen): placed as declared it would reach past the screen,
// and centred it would put its title bar above the top edge, out of reach.
// Such a window is shrunk to the work area, never below its minimum size, and
// centred in it. Each backend measures in its own pixels (physical on
// Windows, GDK's on GTK); the rule is the same for both. Header only: the
// backends take it without linking the core.

#include <algorithm>
#include <optional>
#include <utility>

namespace corvel::shell {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// `frame` is the window's outer size as declared, `min_frame` its outer size
// at the minimum inner size (zero where there is none). Nothing when the
// frame fits the work area, or nothing is known of the area: the window keeps
// its declared size and place. Otherwise the frame to open with: each side as
// declared where it fits, else the work area's but at least the minimum;
// centred in the work area, except that a frame still larger than the area
// starts at the area's top or left edge, so that its title bar can be reached.
inline std::optional<PixelRect> fit_into_work_area(PixelSize frame, PixelSize min_frame, PixelRect work_area) {
  if (work_area.width <= 0 || work_area.height <= 0) return std::nullopt;
  if (frame.width <= work_area.width && frame.height <= work_area.height) return std::nullopt;
  const auto fit = [](int length, int minimum, int area_start, int area_length) {
    const int fitted = std::max(std::min(length, area_length), minimum);
    return std::pair{area_start + std::max(0, (area_length - fitted) / 2), fitted};
  };
  const auto [x, width] = fit(frame.width, min_frame.width, work_area.x, work_area.width);
  const auto [y, height] = fit(frame.height, min_frame.height, work_area.y, work_area.height);
  return PixelRect{x, y, width, height};
}

// Where a window a page opens (window.open) goes: the size the page asked
// for (a side of 0: `fallback` for it) and the place it asked for (none:
// centred in the work area), kept within the work area: no side longer than
// the area's, and moved in from any edge it would reach past. Nothing known
// of the area: as asked.
inline PixelRect place_within_work_area(std::optional<PixelPoint> asked_place, PixelSize asked_size, PixelSize fallback,
                                        PixelRect work_area) {
  const int asked_width = asked_size.width > 0 ? asked_size.width : fallback.width;
  const int asked_height = asked_size.height > 0 ? asked_size.height : fallback.height;
  if (work_area.width <= 0 || work_area.height <= 0) {
    return {asked_place ? asked_place->x : 0, asked_place ? asked_place->y : 0, asked_width, asked_height};
  }
  const auto place = [](std::optional<int> start, int length, int area_start, int area_length) {
    const int fitted = std::clamp(length, 1, area_length);
    const int centred = area_start + (area_length - fitted) / 2;
    return std::pair{std::clamp(start.value_or(centred), area_start, area_start + area_length - fitted), fitted};
  };
  const auto [x, width] =
      place(asked_place.transform([](PixelPoint point) { return point.x; }), asked_width, work_area.x, work_area.width);
  const auto [y, height] = place(asked_place.transform([](PixelPoint point) { return point.y; }), asked_height,
                                 work_area.y, work_area.height);
  return PixelRect{x, y, width, height};
}

}  // namespace corvel::shell
