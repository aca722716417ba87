#include "corvel/code_points.hpp"

#include <gtest/gtest.h>

namespace corvel::code_points {
namespace {

TEST(DecodeUtf8, ReplacesEachMaximalIllFormedSubsequenceOnce) {
  // Expected results of the WHATWG Encoding Standard's UTF-8 decoder.
  struct Case {
    std::string_view bytes;
    std::u32string code_points;
  };
  const Case cases[] = {
      {"a\xc3\xa9", U"a\u00e9"},
      {"\xf0\x9f\x98\x80", U"\U0001F600"},
      {"\xe0\xa0", U"\uFFFD"},                  // truncated: one replacement
      {"\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD"},  // overlong: lead, then two strays
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xf0\x9f\x98x", U"\uFFFDx"},          // the unexpected byte starts anew
      {"\xff\xef\xbf\xbd", U"\uFFFD\uFFFD"},  // a real U+FFFD stays valid
  };
  for (const Case& c : cases) EXPECT_EQ(to_utf32(c.bytes), c.code_points) << testing::PrintToString(c.bytes);
  EXPECT_FALSE(decode_utf8("\xff", 0).valid);
  EXPECT_TRUE(decode_utf8("\xef\xbf\xbd", 0).valid);
}

TEST(ToValidUtf8, KeepsWellFormedTextAndReplacesTheRest) {
  EXPECT_EQ(to_valid_utf8("plain \xc3\xa9"), "plain \xc3\xa9");
  EXPECT_EQ(to_valid_utf8("a\xe0\xa0z"), "a\xef\xbf\xbdz");
  EXPECT_EQ(to_utf8(U"\xD800"), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace corvel::code_points
