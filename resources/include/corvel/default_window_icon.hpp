#pragma once
// The icon of every window that brings none of its own: the 32 x 32 image of
// icons/icon.ico, decoded when the program is built so that opening a window
// needs no image decoder.

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvel {

inline constexpr std::uint32_t default_window_icon_width = 32;
inline constexpr std::uint32_t default_window_icon_height = 32;
inline constexpr std::size_t default_window_icon_byte_count =
    std::size_t{default_window_icon_width} * default_window_icon_height * 4;

// Straight (not premultiplied) RGBA, one byte per channel, rows from the top.
// The bytes lie in the program's constant data for the whole process; callers
// refer to them, they never copy or free them.
std::span<const std::uint8_t, default_window_icon_byte_count> default_window_icon_pixels() noexcept;

}  // namespace corvel
