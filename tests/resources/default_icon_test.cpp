#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "corvel/default_window_icon.hpp"

namespace corvel {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel pixel_at(std::uint32_t x, std::uint32_t y) {
  const auto pixels = default_window_icon_pixels();
  const auto at = (std::size_t{y} * default_window_icon_width + x) * 4;
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

TEST(DefaultWindowIcon, IsAnOpaque32By32ImageOnTheCreamBackground) {
  static_assert(default_window_icon_byte_count == 4096);
  const auto pixels = default_window_icon_pixels();
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    ASSERT_EQ(pixels[i], 255) << "pixel " << i / 4 << " is not opaque";
  }
  const Pixel background{0xF4, 0xE6, 0xD9, 0xFF};
  for (const auto& [x, y] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}}) {
    EXPECT_EQ(pixel_at(x, y), background) << "corner " << x << "," << y;
  }
  // The emblem: green dominates the pixels left of the chart line's start.
  const auto emblem = pixel_at(8, 10);
  EXPECT_GT(emblem[1], emblem[0] + 40);
  EXPECT_GT(emblem[1], emblem[2] + 20);
}

TEST(DefaultWindowIcon, EqualsAnIndependentDecodeOfTheIconFile) {
#ifndef CORVEL_ICON_REFERENCE_RGBA
  GTEST_SKIP() << "ImageMagick was not found when the build was configured";
#else
  // Written by ImageMagick from the icon file's first image.
  std::ifstream file{CORVEL_ICON_REFERENCE_RGBA, std::ios::binary};
  ASSERT_TRUE(file) << CORVEL_ICON_REFERENCE_RGBA;
  const std::vector<std::uint8_t> reference{std::istreambuf_iterator<char>{file}, {}};
  const auto pixels = default_window_icon_pixels();
  ASSERT_EQ(reference.size(), pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_EQ(pixels[i], reference[i]) << "byte " << i << " (pixel " << i / 4 << ", channel " << i % 4 << ")";
  }
#endif
}

TEST(DefaultWindowIcon, EveryCallGivesTheSameConstantBytes) {
  EXPECT_EQ(default_window_icon_pixels().data(), default_window_icon_pixels().data());
}

}  // namespace
}  // namespace corvel
