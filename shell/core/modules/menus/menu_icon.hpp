#pragma once
// Menu icons: a page's image, made small enough for a menu. A node keeps at
// most max_icon_side pixels a side, whatever the page sent; the natives
// shrink that again to their own icon size.

#include <cstdint>

#include "modules/menus/menu_node.hpp"

namespace corvel::shell::menus {

inline constexpr std::uint32_t max_icon_side = 64;

// `image` scaled down, keeping its proportions, so that neither side
// exceeds `side` (at least 1); an image that fits already is copied as it
// is. Colours are averaged by their alpha, so transparent pixels do not
// darken the edges.
IconPixels fit_icon(const images::DecodedImage& image, std::uint32_t side);

}  // namespace corvel::shell::menus
