#include "win32/icon/native_icon.hpp"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvel::shell::win32 {

namespace {

constexpr std::uint32_t largest_side = 256;

// The AND mask: one bit a pixel, set where the pixel is transparent. Rows of
// a monochrome bitmap are padded to 16 bits.
BitmapHandle make_mask_bitmap(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
  const std::size_t stride = ((width + 15) / 16) * 2;
  std::vector<std::uint8_t> bits(stride * height, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto alpha = rgba[(std::size_t{y} * width + x) * 4 + 3];
      if (alpha < 128) {
        bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
      }
    }
  }
  return BitmapHandle{CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 1, bits.data())};
}

}  // namespace

BitmapHandle make_bgra_bitmap(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                              BitmapAlpha alpha) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  BitmapHandle bitmap{CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
  if (!bitmap || bits == nullptr) {
    return nullptr;
  }
  auto* bgra = static_cast<std::uint8_t*>(bits);
  const std::size_t count = std::min<std::size_t>(rgba.size(), std::size_t{width} * height * 4);
  for (std::size_t i = 0; i + 3 < count; i += 4) {
    const unsigned opacity = alpha == BitmapAlpha::premultiplied ? rgba[i + 3] : 255;
    const auto scaled = [opacity](std::uint8_t channel) {
      return static_cast<std::uint8_t>((channel * opacity + 127) / 255);
    };
    bgra[i + 0] = scaled(rgba[i + 2]);
    bgra[i + 1] = scaled(rgba[i + 1]);
    bgra[i + 2] = scaled(rgba[i + 0]);
    bgra[i + 3] = rgba[i + 3];
  }
  GdiFlush();
  return bitmap;
}

IconHandle& IconHandle::operator=(IconHandle&& other) noexcept {
  if (this != &other) {
    IconHandle old{std::exchange(icon_, other.release())};
  }
  return *this;
}

IconHandle::~IconHandle() {
  if (icon_ != nullptr) {
    DestroyIcon(icon_);
  }
}

HICON IconHandle::release() noexcept { return std::exchange(icon_, nullptr); }

std::expected<IconHandle, std::string> make_icon_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                           std::uint32_t height) {
  if (width == 0 || height == 0 || width > largest_side || height > largest_side) {
    return std::unexpected("icon size " + std::to_string(width) + " x " + std::to_string(height) +
                           " is outside 1 to 256 pixels");
  }
  const std::size_t expected_bytes = std::size_t{width} * height * 4;
  if (rgba.size() != expected_bytes) {
    return std::unexpected("icon pixels are " + std::to_string(rgba.size()) + " bytes, expected " +
                           std::to_string(expected_bytes));
  }
  const auto colour = make_bgra_bitmap(rgba, width, height, BitmapAlpha::straight);
  const auto mask = make_mask_bitmap(rgba, width, height);
  if (!colour || !mask) {
    return std::unexpected("icon bitmaps could not be created (error " + std::to_string(GetLastError()) + ")");
  }
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask.get();
  info.hbmColor = colour.get();
  // CreateIconIndirect copies both bitmaps; ours go when this function returns.
  IconHandle icon{CreateIconIndirect(&info)};
  if (!icon) {
    return std::unexpected("CreateIconIndirect failed (error " + std::to_string(GetLastError()) + ")");
  }
  return icon;
}

}  // namespace corvel::shell::win32
