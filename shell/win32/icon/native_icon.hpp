#pragma once
// Native icons made from RGBA pixels, for windows' title bars and task bar.

#include <windows.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

namespace corvel::shell::win32 {

// Owns one HICON and destroys it with DestroyIcon.
class IconHandle {
 public:
  IconHandle() noexcept = default;
  explicit IconHandle(HICON icon) noexcept : icon_(icon) {}
  IconHandle(IconHandle&& other) noexcept : icon_(other.release()) {}
  IconHandle& operator=(IconHandle&& other) noexcept;
  IconHandle(const IconHandle&) = delete;
  IconHandle& operator=(const IconHandle&) = delete;
  ~IconHandle();

  HICON get() const noexcept { return icon_; }
  HICON release() noexcept;
  explicit operator bool() const noexcept { return icon_ != nullptr; }

 private:
  HICON icon_ = nullptr;
};

struct DeleteBitmapHandle {
  void operator()(HBITMAP bitmap) const noexcept { DeleteObject(bitmap); }
};
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmapHandle>;

// How a bitmap's colour channels relate to its alpha channel.
enum class BitmapAlpha {
  straight,       // as the pixels come (icons: Windows applies the alpha itself)
  premultiplied,  // multiplied in, as AlphaBlend and menu item bitmaps want them
};

// A top-down 32-bit DIB section holding straight RGBA pixels (rows from the
// top, four bytes a pixel, width x height of them) as BGRA; null when
// Windows refuses it.
BitmapHandle make_bgra_bitmap(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                              BitmapAlpha alpha);

// Makes an icon from straight RGBA pixels (rows from the top, four bytes a
// pixel). The colour bitmap keeps the alpha channel; the mask marks as
// transparent every pixel whose alpha is below one half. Fails when the byte
// count is not width x height x 4, when a side is 0 or above 256, or when
// Windows refuses the bitmaps.
std::expected<IconHandle, std::string> make_icon_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                           std::uint32_t height);

}  // namespace corvel::shell::win32
