// The image and resources modules' commands over the calling web view's
// resource table.

#include <gtest/gtest.h>

#include "modules/images/base64.hpp"
#include "modules/paths/path_rules.hpp"
#include "support/services_harness.hpp"
#include "support/test_files.hpp"
#include "support/test_images.hpp"

namespace corvel::shell::testing {
namespace {

// new takes rgba as base64 text or as an array of numbers; size answers the dimensions, and rgba
// answers base64, the same text for both inputs.
TEST(ImageModule, NewKeepsPixelsTheRgbaAnswerGivesBack) {
  ServicesHarness harness;
  const Bytes pixels = fixture_rgba(3, 2);
  // Each pass makes its own resource; the ids are not compared.
  for (const Json& rgba : {Json(images::encode_base64(pixels)), Json(pixels)}) {  // base64 or numbers
    const auto id = harness.call("image", "new", Json{{"rgba", rgba}, {"width", 3}, {"height", 2}});
    ASSERT_TRUE(id.has_value()) << id.error();
    EXPECT_EQ(harness.call("image", "size", Json{{"rid", *id}}), Json::parse(R"({"width": 3, "height": 2})"));
    EXPECT_EQ(harness.call("image", "rgba", Json{{"rid", *id}}), Json(images::encode_base64(pixels)));
  }
}

TEST(ImageModule, DecodedImagesComeFromBytesAndFiles) {
  ServicesHarness harness;
  // from_path requires an absolute path, and repository_file gives native ones, so the harness
  // checks paths in the native style.
  harness.path_style = paths::native_path_style();
  const Bytes png = read_bytes(repository_file("icons/32x32.png"));
  const auto from_bytes = harness.call("image", "from_bytes", Json{{"bytes", images::encode_base64(png)}});
  ASSERT_TRUE(from_bytes.has_value()) << from_bytes.error();
  // The fake decoder's image: the bytes passed the shared checks and reached it.
  EXPECT_EQ(harness.call("image", "size", Json{{"rid", *from_bytes}}), Json::parse(R"({"width": 2, "height": 1})"));

  // Reading a file gives a new resource, with an id different from the one made from bytes.
  const auto from_path = harness.call("image", "from_path", Json{{"path", repository_file("icons/icon.ico")}});
  ASSERT_TRUE(from_path.has_value()) << from_path.error();
  EXPECT_NE(*from_path, *from_bytes);
}

// Resource ids live in a table per web view: another page gets the unknown-id error for both
// reading and closing, and after close the owner gets it too.
TEST(ImageModule, AWebViewReachesOnlyItsOwnResources) {
  ServicesHarness harness;
  // "AAAAAA==" is four bytes, as the 2 x 1 row in MalformedRequests reports, which fits one RGBA
  // pixel.
  const Json args{{"rgba", "AAAAAA=="}, {"width", 1}, {"height", 1}};
  const Json id = harness.call("image", "new", args, "main").value();
  const std::string unknown = "unknown resource id " + id.dump() + " (never created by this page, or already closed)";

  EXPECT_EQ(harness.call("image", "size", Json{{"rid", id}}, "side").error(), unknown);
  EXPECT_EQ(harness.call("resources", "close", Json{{"rid", id}}, "side").error(), unknown);

  EXPECT_EQ(harness.call("resources", "close", Json{{"rid", id}}, "main"), Json(nullptr));
  EXPECT_EQ(harness.call("image", "rgba", Json{{"rid", id}}, "main").error(), unknown);
  // A second close of the same id fails rather than passing silently.
  EXPECT_EQ(harness.call("resources", "close", Json{{"rid", id}}, "main").error(), unknown);
}

TEST(ImageModule, MalformedRequests) {
  ServicesHarness harness;
  harness.path_style = paths::native_path_style();
  // missing.png does not exist, and the icons folder itself exercises the not-a-file error.
  const std::string missing_file = repository_file("icons/missing.png");
  // dump() quotes and escapes the path, so the argument text stays valid JSON even with
  // backslashes in a Windows path.
  const std::string missing_args = R"({"path": )" + Json(missing_file).dump() + "}";
  const std::string missing_error = "image file not found: \"" + missing_file + "\"";
  const std::string folder_args = R"({"path": )" + Json(repository_file("icons")).dump() + "}";
  const std::string folder_error = "not a file: \"" + repository_file("icons") + "\"";
  // Each row is a command, its argument text and the exact error. The empty-rgba rows for 0 x 1
  // and 20000 x 20000 report the size, not the byte count, so the size is checked before the data
  // length; the PNG signature alone fails for lack of IHDR.
  const BadRequest requests[] = {
      {"new", "[]", "invalid args: expected an object"},
      {"new", R"({"width": 1, "height": 1})", "invalid args: \"rgba\" is missing"},
      {"new", R"({"rgba": 7, "width": 1, "height": 1})",
       "invalid args: \"rgba\" must be base64 text or an array of integers from 0 to 255"},
      {"new", R"({"rgba": [0, 0, 0, 256], "width": 1, "height": 1})",
       "invalid args: \"rgba\" must be base64 text or an array of integers from 0 to 255"},
      {"new", R"({"rgba": [0, 0, 0, -1], "width": 1, "height": 1})",
       "invalid args: \"rgba\" must be base64 text or an array of integers from 0 to 255"},
      {"new", R"({"rgba": "AAA*", "width": 1, "height": 1})",
       "invalid args: \"rgba\": invalid base64: unexpected character at offset 3"},
      {"new", R"({"rgba": "AAAAAA==", "width": "1", "height": 1})",
       "invalid args: \"width\" must be an integer from 0 to 2^53 - 1"},
      {"new", R"({"rgba": "AAAAAA==", "width": 1.5, "height": 1})",
       "invalid args: \"width\" must be an integer from 0 to 2^53 - 1"},
      {"new", R"({"rgba": "AAAAAA==", "width": 1})", "invalid args: \"height\" is missing"},
      {"new", R"({"rgba": "AAAAAA==", "width": 2, "height": 1})",
       "RGBA data of 4 bytes does not match 2 x 1 pixels (8 bytes)"},
      {"new", R"({"rgba": "", "width": 0, "height": 1})",
       "invalid image size 0 x 1: both sides must be at least 1 pixel"},
      {"new", R"({"rgba": "", "width": 20000, "height": 20000})",
       "image too large: 20000 x 20000 pixels; the limit is 16384 pixels a side and 256 MiB of RGBA"},
      {"from_bytes", "{}", "invalid args: \"bytes\" is missing"},
      {"from_bytes", R"({"bytes": ""})", "no image data"},
      {"from_bytes", R"({"bytes": "R0lGODlh"})", "unsupported image format: expected PNG, ICO, BMP or JPEG data"},
      {"from_bytes", R"({"bytes": [137, 80, 78, 71, 13, 10, 26, 10]})", "corrupt image: PNG without its IHDR chunk"},
      {"from_path", "{}", "invalid args: \"path\" is missing"},
      {"from_path", R"({"path": "icons/32x32.png"})", "invalid args: \"path\" must be an absolute path"},
      {"from_path", missing_args, missing_error},
      {"from_path", folder_args, folder_error},
      {"rgba", "{}", "invalid args: \"rid\" is missing"},
      {"rgba", R"({"rid": -1})", "invalid args: \"rid\" must be an integer from 0 to 2^53 - 1"},
      {"size", R"({"rid": 12345})", "unknown resource id 12345 (never created by this page, or already closed)"},
  };
  expect_errors(harness, "image", requests);

  // close belongs to the resources module; 9007199254740992 is 2^53, one past the largest id
  // accepted.
  const BadRequest close_requests[] = {
      {"close", "{}", "invalid args: \"rid\" is missing"},
      {"close", R"({"rid": "1"})", "invalid args: \"rid\" must be an integer from 0 to 2^53 - 1"},
      {"close", R"({"rid": 9007199254740992})", "invalid args: \"rid\" must be an integer from 0 to 2^53 - 1"},
      {"close", R"({"rid": 77})", "unknown resource id 77 (never created by this page, or already closed)"},
  };
  expect_errors(harness, "resources", close_requests);
  // The harness's table for "main" shows that none of the refused requests created a resource.
  EXPECT_EQ(harness.tables["main"].size(), 0u);  // no failed request left an entry behind
}

}  // namespace
}  // namespace corvel::shell::testing
