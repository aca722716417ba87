// The image module's shared part: size limits, base64, format headers, the
// checks around a platform decoder, and reading image files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "modules/images/base64.hpp"
#include "modules/images/image_decoder.hpp"
#include "support/test_files.hpp"
#include "support/test_images.hpp"

namespace corvel::shell::images {
namespace {

using testing::Bytes;

// The limit is 16384 pixels a side and 256 MiB of RGBA: 8192 x 8192 x 4 bytes is exactly
// 268435456, 8192 x 8193 exceeds it, and 16384 x 16384 passes the side limit but needs 1 GiB.
TEST(ImageSize, LimitsAreSidesAndBytes) {
  struct Case {
    std::uint64_t width;
    std::uint64_t height;
    bool allowed;
  };
  // The 2^40 x 2^40 row needs 2^82 bytes, more than 64 bits hold, and must still come out refused.
  const Case cases[] = {
      {1, 1, true},
      {16384, 1, true},
      {16385, 1, false},
      {1, 16385, false},
      {8192, 8192, true},  // exactly 256 MiB
      {8192, 8193, false},
      {16384, 16384, false},
      {0, 5, false},
      {5, 0, false},
      {std::uint64_t{1} << 40, std::uint64_t{1} << 40, false},  // no overflow on the way
  };
  for (const auto& [width, height, allowed] : cases) {
    EXPECT_EQ(check_image_size(width, height).has_value(), allowed) << width << " x " << height;
  }
  EXPECT_EQ(check_image_size(20000, 20000).error(),
            "image too large: 20000 x 20000 pixels; the limit is 16384 pixels a side and 256 MiB of RGBA");
  // A zero side has its own text, separate from the too-large one.
  EXPECT_EQ(check_image_size(0, 3).error(), "invalid image size 0 x 3: both sides must be at least 1 pixel");
}

TEST(ImageSize, PixelsMustMatchTheSize) {
  const auto image = make_image(Bytes(2 * 3 * 4, 7), 2, 3);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->size, (ImageSize{2, 3}));
  // 2 x 3 pixels need 2 * 3 * 4 = 24 bytes; 23 is refused with both counts in the text.
  EXPECT_EQ(make_image(Bytes(23, 7), 2, 3).error(), "RGBA data of 23 bytes does not match 2 x 3 pixels (24 bytes)");
}

TEST(Base64, RoundTripsAndMatchesTheStandardVectors) {
  // RFC 4648, section 10.
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    const Bytes bytes(plain.begin(), plain.end());
    EXPECT_EQ(encode_base64(bytes), encoded);
    EXPECT_EQ(decode_base64(encoded), bytes) << encoded;
  }
  EXPECT_EQ(decode_base64("Zm9vYg"), Bytes({'f', 'o', 'o', 'b'}));  // padding is optional
  // Every byte value from 0 to 255 must survive encode followed by decode.
  Bytes every_byte(256);
  for (std::size_t i = 0; i < every_byte.size(); ++i) {
    every_byte[i] = static_cast<std::uint8_t>(i);
  }
  EXPECT_EQ(decode_base64(encode_base64(every_byte)), every_byte);
}

TEST(Base64, RefusesWhatIsNotBase64) {
  // The offset is that of the first character refused: the space or newline at 4, the URL-safe '-'
  // at 3, a pad that leaves "Zg=" a short group, a pad at 1 where "Z===" still needs data, and in
  // "Zh==" and "Zm9=" the last data character, whose unused low bits are not zero; five characters
  // leave one over, too few for a byte, which has its own text.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Zm9v YmFy", "invalid base64: unexpected character at offset 4"},
      {"Zm9v\n", "invalid base64: unexpected character at offset 4"},
      {"Zm9-", "invalid base64: unexpected character at offset 3"},  // URL-safe alphabet
      {"Zg=", "invalid base64: unexpected character at offset 2"},   // half a pad
      {"Z===", "invalid base64: unexpected character at offset 1"},
      {"Zm9vY", "invalid base64: 5 characters cannot encode whole bytes"},
      {"Zh==", "invalid base64: unexpected character at offset 1"},  // bits beyond the byte
      {"Zm9=", "invalid base64: unexpected character at offset 2"},
  };
  for (const auto& [text, error] : cases) {
    const auto decoded = decode_base64(text);
    ASSERT_FALSE(decoded.has_value()) << text;
    EXPECT_EQ(decoded.error(), error) << text;
  }
}

// read_image_header takes format and size from the header alone; the 20000 x 30000 PNG header is
// read although check_image_size refuses that size, so header reading applies no size limit.
TEST(ImageFormat, HeadersGiveFormatAndSize) {
  const Bytes png = testing::read_bytes(testing::repository_file("icons/32x32.png"));
  const Bytes ico = testing::read_bytes(testing::repository_file("icons/icon.ico"));
  struct Case {
    std::string_view name;
    Bytes bytes;
    ImageFormat format;
    std::uint64_t width;
    std::uint64_t height;
  };
  const Case cases[] = {
      {"png", png, ImageFormat::png, 32, 32},
      {"ico (first of six images)", ico, ImageFormat::ico, 32, 32},
      {"ico with a bitmap", testing::ico_with_bitmap(), ImageFormat::ico, 2, 2},
      {"bmp", testing::bmp_24bit(3, 2), ImageFormat::bmp, 3, 2},
      {"bmp top-down", testing::bmp_24bit(3, 2, true), ImageFormat::bmp, 3, 2},
      {"jpeg", testing::jpeg_16x8(), ImageFormat::jpeg, 16, 8},
      {"png header", testing::png_header_only(20000, 30000), ImageFormat::png, 20000, 30000},
  };
  for (const auto& [name, bytes, format, width, height] : cases) {
    const auto header = read_image_header(bytes);
    ASSERT_TRUE(header.has_value()) << name << ": " << header.error();
    EXPECT_EQ(header->format, format) << name;
    EXPECT_EQ(header->width, width) << name;
    EXPECT_EQ(header->height, height) << name;
  }
}

TEST(ImageFormat, BadHeadersAreRefused) {
  Bytes ico_outside = testing::ico_with_bitmap();
  // Byte 18 is the low byte of the first directory entry's image offset: a 6-byte header, then the
  // offset at 12 within the 16-byte entry.
  ico_outside[18] = 0xFF;  // the image's offset points past the end
  Bytes jpeg_without_frame = testing::jpeg_16x8();
  // Twenty bytes keep the JPEG's start but end before any frame header.
  jpeg_without_frame.resize(20);
  Bytes png_without_ihdr = testing::png_header_only(1, 1);
  // Twenty bytes hold the 8-byte signature and the first chunk's length and type, but not all 13
  // data bytes of IHDR.
  png_without_ihdr.resize(20);
  const Bytes png = testing::read_bytes(testing::repository_file("icons/32x32.png"));
  const Bytes png_cut_short(png.begin(), png.end() - 1);
  Bytes ico_png_cut_short = testing::read_bytes(testing::repository_file("icons/icon.ico"));
  // Byte 14 is the low byte of the first entry's size field (6-byte header plus 8); 12 bytes is an
  // empty chunk's length, type and CRC.
  ico_png_cut_short[6 + 8] -= 12;  // the first image's size leaves out its IEND chunk
  // {0,0,1,0,0,0} is an ICO header of type 1 with an image count of 0.
  const std::pair<Bytes, std::string_view> cases[] = {
      {{}, "no image data"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "unsupported image format: expected PNG, ICO, BMP or JPEG data"},
      {{'<', 's', 'v', 'g'}, "unsupported image format: expected PNG, ICO, BMP or JPEG data"},
      {png_without_ihdr, "corrupt image: PNG without its IHDR chunk"},
      {testing::png_header_only(0, 5), "corrupt image: PNG of zero width or height"},
      {png_cut_short, "corrupt image: PNG cut short"},
      {ico_png_cut_short, "corrupt image: ICO whose first image is a corrupt PNG"},
      {{0, 0, 1, 0, 0, 0}, "corrupt image: ICO without images"},
      {ico_outside, "corrupt image: ICO whose first image lies outside the file"},
      {{'B', 'M', 0, 0}, "corrupt image: BMP with a bad bitmap header"},
      {jpeg_without_frame, "corrupt image: JPEG without a frame header"},
  };
  for (const auto& [bytes, error] : cases) {
    const auto header = read_image_header(bytes);
    ASSERT_FALSE(header.has_value()) << error;
    EXPECT_EQ(header.error(), error);
  }
}

// first_icon hands over a PNG entry as its raw PNG bytes, and a bitmap entry as a new ICO holding
// just that image.
TEST(ImageFormat, TheFirstIconIsWhatDecodersGet) {
  // A PNG image: its PNG data.
  const auto png_icon = first_icon(testing::read_bytes(testing::repository_file("icons/icon.ico")));
  EXPECT_EQ(png_icon.format, ImageFormat::png);
  EXPECT_EQ(png_icon.bytes, testing::read_bytes(testing::repository_file("icons/32x32.png")));

  // A bitmap image: an ICO file of that image alone.
  const Bytes single = testing::ico_with_bitmap();
  // The header's count is 2; each entry copies the single file's first 12 entry bytes and sets the
  // offset to 38 = 6 + 2 x 16, where the image data then starts, copied from 22 = 6 + 16 in the
  // single file. first_icon must rebuild exactly the one-image file, offset 22 included.
  Bytes two_images{0, 0, 1, 0, 2, 0};
  for (int entry = 0; entry < 2; ++entry) {
    two_images.insert(two_images.end(), single.begin() + 6, single.begin() + 18);
    two_images.insert(two_images.end(), {38, 0, 0, 0});  // both point to the one image
  }
  two_images.insert(two_images.end(), single.begin() + 22, single.end());
  const auto bitmap_icon = first_icon(two_images);
  EXPECT_EQ(bitmap_icon.format, ImageFormat::ico);
  EXPECT_EQ(bitmap_icon.bytes, single);
}

// Answers a fixed image of the header's size, and records its calls.
class FakeDecoder final : public ImageDecoder {
 public:
  // The record fields are mutable because decode is const.
  mutable int calls = 0;
  mutable Bytes last_bytes;
  mutable ImageFormat last_format = ImageFormat::bmp;
  // By default a 1 x 1 image of four bytes of 9, whatever the input's header says.
  std::expected<DecodedImage, DecodeError> answer = DecodedImage{Bytes(4, 9), {1, 1}};

  std::expected<DecodedImage, DecodeError> decode(std::span<const std::uint8_t> bytes,
                                                  ImageFormat format) const override {
    ++calls;
    last_format = format;
    last_bytes.assign(bytes.begin(), bytes.end());
    return answer;
  }
};

// decode_image runs header and size checks before the decoder: 9000 x 9000 passes the side limit
// but its 324000000 RGBA bytes exceed 256 MiB, and calls stays 0.
TEST(DecodeImage, SharedChecksSurroundThePlatformDecoder) {
  FakeDecoder decoder;
  // Refused before the decoder sees them.
  EXPECT_EQ(decode_image(decoder, {}).error(), "no image data");
  EXPECT_EQ(decode_image(decoder, testing::png_header_only(16385, 1)).error(),
            "image too large: 16385 x 1 pixels; the limit is 16384 pixels a side and 256 MiB of RGBA");
  EXPECT_EQ(decode_image(decoder, testing::png_header_only(9000, 9000)).error(),
            "image too large: 9000 x 9000 pixels; the limit is 16384 pixels a side and 256 MiB of RGBA");
  EXPECT_EQ(decoder.calls, 0);

  // A multi-image ICO reaches the decoder as its first image only.
  ASSERT_TRUE(decode_image(decoder, testing::read_bytes(testing::repository_file("icons/icon.ico"))).has_value());
  EXPECT_EQ(decoder.last_format, ImageFormat::png);
  EXPECT_EQ(decoder.last_bytes, testing::read_bytes(testing::repository_file("icons/32x32.png")));

  // The decoder's failure and a broken answer become the page's text.
  decoder.answer = std::unexpected(std::string{"bad CRC"});
  // A decoder error made from a plain string gets the "corrupt image: " prefix; a page_text error
  // passes as written.
  EXPECT_EQ(decode_image(decoder, testing::png_header_only(1, 1)).error(), "corrupt image: bad CRC");
  // A size the decoder itself refused reaches the page as the decoder wrote it.
  decoder.answer = std::unexpected(DecodeError{"image too large: 9 x 9", DecodeError::Kind::page_text});
  EXPECT_EQ(decode_image(decoder, testing::png_header_only(1, 1)).error(), "image too large: 9 x 9");
  decoder.answer = DecodedImage{Bytes(3, 0), {1, 1}};
  // The decoded bytes are checked against the size the decoder reported: 3 bytes for 1 x 1 pixels
  // fail with the same text make_image gives.
  EXPECT_EQ(decode_image(decoder, testing::png_header_only(1, 1)).error(),
            "RGBA data of 3 bytes does not match 1 x 1 pixels (4 bytes)");
}

TEST(ImageFile, ReadsByUtf8NameAndNamesThePathInErrors) {
  const testing::ScratchFolder scratch;
  // The u8 name holds non-ASCII characters, so the UTF-8 path text must reach the same file that
  // was written.
  const auto file = scratch.path() / std::filesystem::path{u8"ikona-\u00e9\u4e2d.png"};
  const Bytes png = testing::read_bytes(testing::repository_file("icons/32x32.png"));
  testing::write_bytes(file, png);

  const auto read = read_image_file(testing::utf8(file));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, png);

  const std::string missing = testing::utf8(scratch.path() / "missing.png");
  EXPECT_EQ(read_image_file(missing).error(), "image file not found: \"" + missing + "\"");
  const std::string folder = testing::utf8(scratch.path());
  EXPECT_EQ(read_image_file(folder).error(), "not a file: \"" + folder + "\"");
  // The length 4 keeps the NUL inside the string; built from the literal alone, it would stop at
  // the NUL.
  EXPECT_EQ(read_image_file(std::string{"/a\0b", 4}).error(), "image file path contains a NUL character");
  // Byte 0xFF never occurs in valid UTF-8.
  EXPECT_EQ(read_image_file("/\xff.png").error(), "image file path is not valid UTF-8");
}

// Only a regular file on a local drive is read: whatever else a page names
// (a FIFO without a writer, a device, a folder, a network share) is refused
// at once with a text that names it, and nothing is waited for.
TEST(ImageFile, OnlyRegularLocalFilesAreRead) {
  const testing::ScratchFolder scratch;
  const std::string folder = testing::utf8(scratch.path());
  const auto huge_file = scratch.path() / "huge.png";
  testing::write_bytes(huge_file, {});
  // One byte past max_image_file_bytes: the error reports 67108865 bytes against the 64 MiB limit
  // of 67108864.
  std::filesystem::resize_file(huge_file, max_image_file_bytes + 1);  // sparse: nothing is written
  const std::string huge = testing::utf8(huge_file);
  const std::string png = testing::repository_file("icons/32x32.png");
  auto quoted = [](const std::string& path) { return "\"" + path + "\""; };
  std::vector<std::pair<std::string, std::string>> cases = {
      {folder, "not a file: " + quoted(folder)},
      {huge, "image file too large: " + quoted(huge) + " has 67108865 bytes; the limit is 64 MiB"},
  };
#ifdef _WIN32
  // The build machine's root is Z:, so Z:\dev\zero is the device itself.
  // Wine gives it no file handle at all (its attributes cannot be read):
  // refused either way, and never read.
  for (const std::string device : {"Z:\\dev\\zero", "Z:\\dev\\null"}) {
    const auto read = read_image_file(device);
    ASSERT_FALSE(read.has_value()) << device;
    EXPECT_TRUE(read.error() == "not a file: " + quoted(device) ||
                read.error().starts_with("cannot read image file " + quoted(device) + ": "))
        << read.error();
  }
  const std::string local = png.substr(2);  // without "Z:"
  // Each form is refused by its name: UNC with either slash, the \\?\UNC and \\.\pipe forms, an
  // administrative share of the local drive, and device-namespace prefixes even on the local icon.
  const std::vector<std::string> remote = {
      "\\\\server\\share\\x.png",
      "//server/share/x.png",
      "\\/server\\share\\x.png",
      "\\\\?\\UNC\\server\\share\\x.png",
      "\\\\.\\pipe\\x",
      "\\\\localhost\\Z$" + local,
      // A local file in the device namespaces' forms.
      "\\\\?\\" + png,
      "\\\\.\\" + png,
      "//?/" + png,
      "\\??\\" + png,
  };
  for (const std::string& path : remote) {
    cases.emplace_back(path, "not a local file: " + quoted(path) + "; network shares and device paths are not read");
  }
#else
  const std::string fifo = testing::utf8(scratch.path() / "fifo.png");
  // ASSERT stops the test if the FIFO could not be made; opening a FIFO with no writer for reading
  // would block, so it must be refused unopened.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string fifo_link = testing::utf8(scratch.path() / "fifo-link.png");
  std::filesystem::create_symlink(fifo, fifo_link);
  const std::string device_link = testing::utf8(scratch.path() / "zero.png");
  std::filesystem::create_symlink("/dev/zero", device_link);
  // Symbolic links are judged by their targets, yet the error quotes the link's own path.
  for (const std::string& path : {fifo, fifo_link, std::string{"/dev/zero"}, std::string{"/dev/null"}, device_link}) {
    cases.emplace_back(path, "not a file: " + quoted(path));
  }
#endif
  // Every case must fail with its exact text before the local icon is read.
  for (const auto& [path, error] : cases) {
    const auto read = read_image_file(path);
    ASSERT_FALSE(read.has_value()) << path;
    EXPECT_EQ(read.error(), error) << path;
  }
  // The repository's icon, by its local name, is read.
  EXPECT_TRUE(read_image_file(png).has_value()) << png;
}

}  // namespace
}  // namespace corvel::shell::images
