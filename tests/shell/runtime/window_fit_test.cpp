// Where a window larger than its screen's work area opens: within the area,
// never below its minimum, its title bar on the screen.

#include "runtime/window_fit.hpp"

#include <gtest/gtest.h>

namespace corvel::shell {
namespace {

// One row for fit_into_work_area; an empty `expected` means the frame keeps its declared place and
// size.
struct Case {
  const char* what;
  PixelSize frame;
  PixelSize min_frame;
  PixelRect work_area;
  std::optional<PixelRect> expected;
};

TEST(WindowFit, ShrinksAndCentresOnlyWhatDoesNotFit) {
  const PixelRect full_hd{0, 0, 1920, 1080};
  // Second monitor: the 1400-wide side shrinks to the area's 1280 at x 1920, and the 700-high side
  // fits and is centred at 40 + (984 − 700) / 2 = 182. Odd pixel: 767 − 500 = 267 leaves 133 rows
  // above and 134 below. A zero-sized area yields nullopt, so an unknown screen never forces a 0 ×
  // 0 window.
  const Case cases[] = {
      {"a frame that fits stays as declared", {1296, 839}, {916, 639}, full_hd, std::nullopt},
      {"a frame exactly as large as the area fits", {1920, 1080}, {0, 0}, full_hd, std::nullopt},
      {"1280 x 800 at 150 % on a 1920 x 1080 screen fills the area",
       {1936, 1239},
       {1366, 939},
       full_hd,
       PixelRect{0, 0, 1920, 1080}},
      {"only the side that is too long shrinks; the other stays and is centred",
       {1000, 1239},
       {0, 0},
       full_hd,
       PixelRect{460, 0, 1000, 1080}},
      {"the area of a second monitor below a top task bar",
       {1400, 700},
       {0, 0},
       {1920, 40, 1280, 984},
       PixelRect{1920, 182, 1280, 700}},
      {"never below the minimum, and then from the area's top left",
       {1300, 900},
       {1100, 800},
       {0, 0, 1024, 768},
       PixelRect{0, 0, 1100, 800}},
      {"a minimum that fits is no reason to stop at the area",
       {1300, 900},
       {916, 639},
       {0, 0, 1024, 768},
       PixelRect{0, 0, 1024, 768}},
      {"an odd pixel left over goes after the window",
       {2000, 500},
       {0, 0},
       {0, 0, 1025, 767},
       PixelRect{0, 133, 1025, 500}},
      {"nothing known of the screen", {1936, 1239}, {0, 0}, {0, 0, 0, 0}, std::nullopt},
  };
  // `what` is streamed into each failure so that a failing row names itself.
  for (const Case& c : cases) {
    EXPECT_EQ(fit_into_work_area(c.frame, c.min_frame, c.work_area), c.expected) << c.what;
  }
}

// One row for place_within_work_area; an empty `place` asks for centring and a zero side of `size`
// asks for the fallback's side.
struct PopupCase {
  const char* what;
  std::optional<PixelPoint> place;
  PixelSize size;
  PixelRect work_area;
  PixelRect expected;
};

TEST(WindowFit, APageOpensItsWindowWhereItAsksWithinTheWorkArea) {
  const PixelSize fallback{800, 600};
  const PixelRect full_hd{0, 0, 1920, 1080};
  // Centred: (1920 − 500) / 2 = 710 and (1080 − 600) / 2 = 240. Past the edges: 1800 + 500
  // overruns 1920, so x = 1920 − 500 = 1420 and y = 1080 − 600 = 480. With an unknown screen the
  // point −5, 7 is kept, and only the zero height takes the fallback's 600.
  const PopupCase cases[] = {
      {"place and size as asked", PixelPoint{100, 50}, {500, 600}, full_hd, {100, 50, 500, 600}},
      {"no place: centred", std::nullopt, {500, 600}, full_hd, {710, 240, 500, 600}},
      {"no size: the fallback", PixelPoint{10, 20}, {0, 0}, full_hd, {10, 20, 800, 600}},
      {"past the right and bottom edges: moved in", PixelPoint{1800, 1000}, {500, 600}, full_hd, {1420, 480, 500, 600}},
      {"above and left of the area: moved in",
       PixelPoint{-400, -300},
       {500, 600},
       {0, 40, 1920, 1040},
       {0, 40, 500, 600}},
      {"larger than the area: the area", PixelPoint{0, 0}, {5000, 4000}, full_hd, {0, 0, 1920, 1080}},
      {"on a second monitor", PixelPoint{2000, 100}, {500, 600}, {1920, 0, 1280, 1024}, {2000, 100, 500, 600}},
      {"nothing known of the screen: as asked", PixelPoint{-5, 7}, {500, 0}, {0, 0, 0, 0}, {-5, 7, 500, 600}},
  };
  for (const PopupCase& c : cases) {
    EXPECT_EQ(place_within_work_area(c.place, c.size, fallback, c.work_area), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace corvel::shell
