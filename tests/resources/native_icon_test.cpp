// The native icon made from RGBA pixels, read back through GetIconInfo and
// GetDIBits: colours with red and blue in Windows' order, alpha kept, and a
// mask that follows the alpha channel.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "corvel/default_window_icon.hpp"
#include "win32/icon/native_icon.hpp"

namespace corvel::shell::win32 {
namespace {

// The two bitmaps GetIconInfo hands out; the caller must delete them.
struct IconBitmaps {
  ICONINFO info{};
  explicit IconBitmaps(HICON icon) { ok = GetIconInfo(icon, &info) != FALSE; }
  ~IconBitmaps() {
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  }
  IconBitmaps(const IconBitmaps&) = delete;
  IconBitmaps& operator=(const IconBitmaps&) = delete;
  bool ok = false;
};

struct ScreenDc {
  HDC dc = GetDC(nullptr);
  ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

// Top-down rows of a bitmap at `bits` per pixel (32 or 1).
std::vector<std::uint8_t> read_bits(HBITMAP bitmap, int width, int height, WORD bits) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD palette[2];
  } info{};
  info.header.biSize = sizeof(info.header);
  info.header.biWidth = width;
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = bits;
  info.header.biCompression = BI_RGB;
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::vector<std::uint8_t> out(stride * height);
  ScreenDc screen;
  const int rows = GetDIBits(screen.dc, bitmap, 0, static_cast<UINT>(height), out.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  EXPECT_EQ(rows, height);
  return out;
}

bool mask_bit(const std::vector<std::uint8_t>& mask, int width, int x, int y) {
  const std::size_t stride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  return (mask[y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
}

TEST(NativeIcon, DefaultWindowIconReadsBackAsItsPixels) {
  const auto rgba = default_window_icon_pixels();
  auto icon = make_icon_from_rgba(rgba, default_window_icon_width, default_window_icon_height);
  ASSERT_TRUE(icon.has_value()) << icon.error();
  IconBitmaps bitmaps{icon->get()};
  ASSERT_TRUE(bitmaps.ok);
  EXPECT_TRUE(bitmaps.info.fIcon);
  ASSERT_NE(bitmaps.info.hbmColor, nullptr);
  BITMAP colour{};
  ASSERT_NE(GetObjectW(bitmaps.info.hbmColor, sizeof(colour), &colour), 0);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);

  const auto bgra = read_bits(bitmaps.info.hbmColor, 32, 32, 32);
  ASSERT_EQ(bgra.size(), rgba.size());
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    ASSERT_EQ(bgra[i + 0], rgba[i + 2]) << "blue of pixel " << i / 4;
    ASSERT_EQ(bgra[i + 1], rgba[i + 1]) << "green of pixel " << i / 4;
    ASSERT_EQ(bgra[i + 2], rgba[i + 0]) << "red of pixel " << i / 4;
    ASSERT_EQ(bgra[i + 3], rgba[i + 3]) << "alpha of pixel " << i / 4;
  }
  // An opaque image: no pixel of the mask lets the background through.
  const auto mask = read_bits(bitmaps.info.hbmMask, 32, 32, 1);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_FALSE(mask_bit(mask, 32, x, y)) << x << "," << y;
    }
  }
}

TEST(NativeIcon, MaskMarksTransparentPixels) {
  // 20 x 3 (rows not a multiple of 16 bits): alpha falls from 255 to 0 along x.
  constexpr int width = 20;
  constexpr int height = 3;
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(), {10, 20, 30, static_cast<std::uint8_t>(255 - x * 13)});
    }
  }
  auto icon = make_icon_from_rgba(rgba, width, height);
  ASSERT_TRUE(icon.has_value()) << icon.error();
  IconBitmaps bitmaps{icon->get()};
  ASSERT_TRUE(bitmaps.ok);
  const auto mask = read_bits(bitmaps.info.hbmMask, width, height, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(mask_bit(mask, width, x, y), 255 - x * 13 < 128) << x << "," << y;
    }
  }
}

TEST(NativeIcon, RejectsSizesThatDoNotMatchThePixels) {
  const std::vector<std::uint8_t> four_pixels(16, 255);
  struct Case {
    std::uint32_t width, height;
  };
  for (const auto& [width, height] : {Case{0, 4}, Case{4, 0}, Case{3, 1}, Case{2, 3}, Case{257, 1}}) {
    const auto icon = make_icon_from_rgba(four_pixels, width, height);
    EXPECT_FALSE(icon.has_value()) << width << " x " << height;
  }
  EXPECT_TRUE(make_icon_from_rgba(four_pixels, 2, 2).has_value());
}

TEST(NativeIcon, HandleOwnsOneIconAndMovesIt) {
  const std::vector<std::uint8_t> pixel{1, 2, 3, 255};
  auto made = make_icon_from_rgba(pixel, 1, 1);
  ASSERT_TRUE(made.has_value());
  IconHandle first = std::move(*made);
  const HICON raw = first.get();
  EXPECT_FALSE(*made);
  IconHandle second;
  second = std::move(first);
  EXPECT_EQ(second.get(), raw);
  EXPECT_FALSE(first);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(raw, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  second = IconHandle{};
  // Destroyed: Windows no longer knows the handle.
  EXPECT_FALSE(GetIconInfo(raw, &info));
}

}  // namespace
}  // namespace corvel::shell::win32
