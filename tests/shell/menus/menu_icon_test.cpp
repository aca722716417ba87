// Menu icons: shrinking keeps proportions, averages by alpha, and leaves
// small images as they are.

#include <gtest/gtest.h>

#include "modules/menus/menu_icon.hpp"

namespace corvel::shell::menus {
namespace {

// Builds an image of width times height copies of one RGBA pixel, row by row, so any correct
// shrink must give back that same pixel; the pixel count is widened to size_t before multiplying,
// so the 4000 by 2000 case cannot overflow 32 bits.
images::DecodedImage filled(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> pixel) {
  images::DecodedImage image{{}, {width, height}};
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    image.rgba.insert(image.rgba.end(), pixel.begin(), pixel.end());
  }
  return image;
}

TEST(MenuIcon, SizesKeepTheirProportions) {
  struct Case {
    images::ImageSize in;
    std::uint32_t side;
    images::ImageSize out;
  };
  // The longer side is scaled down to side and the other keeps the ratio. For example, 256x128 to
  // 64 gives 64x32, and 100x3 to 16 gives 16 by 0.48, which is kept at 1. An image already within
  // side, such as 16x16 to 64, is left as it is, and a side of 0 still gives 1x1.
  const Case cases[] = {
      {{16, 16}, 64, {16, 16}}, {{64, 64}, 64, {64, 64}}, {{128, 128}, 64, {64, 64}}, {{256, 128}, 64, {64, 32}},
      {{100, 3}, 16, {16, 1}},  {{3, 1000}, 16, {1, 16}}, {{65, 65}, 64, {64, 64}},   {{20, 10}, 0, {1, 1}},
  };
  for (const auto& [in, side, out] : cases) {
    const auto icon = fit_icon(filled(in.width, in.height, {1, 2, 3, 255}), side);
    EXPECT_EQ(icon->size, out) << in.width << "x" << in.height << " to " << side;
    // Four bytes per pixel: the buffer must match the reported size exactly.
    EXPECT_EQ(icon->rgba.size(), std::size_t{out.width} * out.height * 4);
  }
}

TEST(MenuIcon, TransparentPixelsDoNotDarkenColours) {
  // Left column opaque red, right column transparent black: one pixel of
  // half alpha and full red.
  images::DecodedImage image{{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0}, {2, 2}};
  // The red sums are weighted by alpha: 255 times 255 times 2, divided by the alpha sum of 510,
  // gives 255, so the transparent black adds no darkness. The alpha averages (255 + 0 + 255 + 0) /
  // 4 = 127.5, which comes out as 128.
  const auto icon = fit_icon(image, 1);
  EXPECT_EQ(icon->rgba, (std::vector<std::uint8_t>{255, 0, 0, 128}));
  // All transparent stays transparent.
  EXPECT_EQ(fit_icon(filled(4, 4, {9, 9, 9, 0}), 2)->rgba, std::vector<std::uint8_t>(16, 0));
}

TEST(MenuIcon, HugeImagesAreSampledToTheSameColour) {
  // 4000 by 2000 keeps its 2:1 ratio at 16 by 8. However the pixels are sampled, a uniform image
  // must come back exactly, with no rounding drift in any channel.
  const auto icon = fit_icon(filled(4000, 2000, {10, 20, 30, 200}), 16);
  EXPECT_EQ(icon->size, (images::ImageSize{16, 8}));
  for (std::size_t i = 0; i < icon->rgba.size(); i += 4) {
    ASSERT_EQ(icon->rgba[i], 10);
    ASSERT_EQ(icon->rgba[i + 1], 20);
    ASSERT_EQ(icon->rgba[i + 2], 30);
    ASSERT_EQ(icon->rgba[i + 3], 200);
  }
}

}  // namespace
}  // namespace corvel::shell::menus
