// What every platform image decoder must do, behind the shared checks of
// decode_image: the repository's icon files decode to the default window
// icon's pixels (the first image of icons/icon.ico, decoded at build time),
// bitmaps keep their rows, columns and channels, and broken data is an
// error, never a crash.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "corvel/default_window_icon.hpp"
#include "modules/images/image_decoder.hpp"
#include "support/platform_decoder.hpp"
#include "support/test_files.hpp"
#include "support/test_images.hpp"

namespace corvel::shell::testing {
namespace {

using images::decode_image;

TEST(PlatformImageDecoder, IconFilesGiveTheDefaultWindowIcon) {
  const auto decoder = make_platform_decoder();
  const auto icon = default_window_icon_pixels();
  for (const std::string_view file : {"icons/32x32.png", "icons/icon.ico"}) {
    const auto image = decode_image(*decoder, read_bytes(repository_file(file)));
    ASSERT_TRUE(image.has_value()) << file << ": " << image.error();
    EXPECT_EQ(image->size, (images::ImageSize{32, 32})) << file;
    EXPECT_TRUE(std::ranges::equal(image->rgba, icon)) << file;
  }
}

TEST(PlatformImageDecoder, BitmapsKeepTheirLayout) {
  const auto decoder = make_platform_decoder();
  for (const bool top_down : {false, true}) {
    const auto image = decode_image(*decoder, bmp_24bit(3, 2, top_down));
    ASSERT_TRUE(image.has_value()) << image.error();
    EXPECT_EQ(image->size, (images::ImageSize{3, 2}));
    EXPECT_EQ(image->rgba, fixture_rgba(3, 2)) << (top_down ? "top-down" : "bottom-up");
  }

  const auto icon = decode_image(*decoder, ico_with_bitmap());
  ASSERT_TRUE(icon.has_value()) << icon.error();
  Bytes expected = fixture_rgba(2, 2);
  for (std::uint32_t y = 0; y < 2; ++y) {
    for (std::uint32_t x = 0; x < 2; ++x) {
      expected[(y * 2 + x) * 4 + 3] = icon_alpha(x, y);  // straight alpha: colours unchanged
    }
  }
  EXPECT_EQ(icon->rgba, expected);
}

TEST(PlatformImageDecoder, JpegIsDecodedOpaque) {
  const auto decoder = make_platform_decoder();
  const auto image = decode_image(*decoder, jpeg_16x8());
  ASSERT_TRUE(image.has_value()) << image.error();
  EXPECT_EQ(image->size, (images::ImageSize{16, 8}));
  const std::uint8_t colour[] = {200, 100, 50, 255};
  for (std::size_t i = 0; i < image->rgba.size(); ++i) {
    // Decoders may round the colour transform differently.
    EXPECT_LE(std::abs(int{image->rgba[i]} - int{colour[i % 4]}), 2) << "byte " << i;
  }
}

TEST(PlatformImageDecoder, BrokenDataIsAnError) {
  const auto decoder = make_platform_decoder();
  const Bytes png = read_bytes(repository_file("icons/32x32.png"));
  Bytes bad_crc = png;
  bad_crc[40] ^= 0xFF;  // inside the first chunk after IHDR
  Bytes jpeg = jpeg_16x8();
  jpeg.resize(jpeg.size() - 8);  // the scan data cut short
  const std::pair<std::string_view, Bytes> cases[] = {
      {"PNG cut short", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"PNG without image data", png_header_only(4, 4)},
      {"PNG with a damaged chunk", bad_crc},
      {"JPEG cut short", jpeg},
  };
  for (const auto& [name, bytes] : cases) {
    const auto image = decode_image(*decoder, bytes);
    ASSERT_FALSE(image.has_value()) << name;
    EXPECT_TRUE(image.error().starts_with("corrupt image: ")) << name << ": " << image.error();
    // What is wrong with the data, not which library or system call failed
    // with which code.
    for (const std::string_view internal : {"GdkPixbuf", "WIC", "0x", "HRESULT"}) {
      EXPECT_EQ(image.error().find(internal), std::string::npos) << name << ": " << image.error();
    }
  }
}

// The decoder checks the size it reads itself before it takes pixel memory:
// a small file claiming a huge image is refused with the size text, not
// decoded into gigabytes or failed as out of memory.
TEST(PlatformImageDecoder, RefusesAHugeSizeBeforeDecoding) {
  const auto decoder = make_platform_decoder();
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{100000, 100000}, {16385, 1}, {8192, 8193}};
  for (const auto& [width, height] : sizes) {
    const Bytes png = png_claiming(width, height);
    const auto image = decoder->decode(png, images::ImageFormat::png);
    ASSERT_FALSE(image.has_value()) << width << " x " << height;
#ifdef _WIN32
    // Wine's WIC decodes a whole PNG when it opens the data, before the
    // frame's size can be asked, and fails here on the missing rows; on
    // Windows the size is read first. decode_image's header check keeps
    // such data from every decoder.
    if (image.error().kind == images::DecodeError::Kind::corrupt) {
      EXPECT_EQ(image.error().text, "the PNG data cannot be decoded");
      continue;
    }
#endif
    EXPECT_EQ(image.error().kind, images::DecodeError::Kind::page_text) << image.error().text;
    EXPECT_EQ(image.error().text, images::check_image_size(width, height).error());
  }
  // The same small data claiming an allowed size is decoded, so the refusal
  // above is the size's.
  const auto small = decoder->decode(png_claiming(4, 2), images::ImageFormat::png);
  ASSERT_TRUE(small.has_value()) << small.error().text;
  EXPECT_EQ(small->size, (images::ImageSize{4, 2}));
}

}  // namespace
}  // namespace corvel::shell::testing
