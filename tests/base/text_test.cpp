#include "corvel/text.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvel::text {
namespace {

TEST(Utf16ToUtf8, DecodesBmpAndSupplementaryCharacters) {
  EXPECT_EQ(utf16_to_utf8(u"abc").value(), "abc");
  EXPECT_EQ(utf16_to_utf8(u"\u00e9\u20ac").value(), "\xc3\xa9\xe2\x82\xac");
  EXPECT_EQ(utf16_to_utf8(u"\U0001F600").value(), "\xf0\x9f\x98\x80");
  EXPECT_EQ(utf16_to_utf8(std::u16string_view(u"a\0b", 3)).value(), std::string("a\0b", 3));
}

TEST(Utf16ToUtf8, RejectsUnpairedSurrogates) {
  for (const std::u16string& bad : {std::u16string{u'\xD800'}, std::u16string{u'\xDC00'},
                                    std::u16string{u'a', u'\xD800', u'b'}, std::u16string{u'\xDC00', u'\xD800'}}) {
    EXPECT_EQ(utf16_to_utf8(bad).error(), DecodeError::unpaired_surrogate);
  }
}

TEST(Utf16LeBytes, IgnoresOddTrailingByte) {
  const std::vector<std::byte> bytes{std::byte{'h'}, std::byte{0}, std::byte{'i'}, std::byte{0}, std::byte{'!'}};
  EXPECT_EQ(utf16le_bytes_to_utf8(bytes).value(), "hi");
}

TEST(Utf8ToUtf16, RoundTripsAndRejectsMalformedInput) {
  EXPECT_EQ(utf8_to_utf16("a\xf0\x9f\x98\x80").value(), u"a\U0001F600");
  EXPECT_FALSE(utf8_to_utf16("\xc3").has_value());
}

TEST(IsValidUtf8, AcceptsWellFormedAndRejectsTheRest) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xc3\xa9", true},
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
      {"\xc0\xaf", false},          // overlong "/"
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xc3", false},              // truncated
      {"\x80", false},              // stray continuation
      {"\xff", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(TrimWhiteSpace, RemovesEveryWhiteSpaceCharacterAtBothEndsOnly) {
  const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                            0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                            0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (const char32_t c : white) {
    const std::string w = utf16_to_utf8(std::u16string(1, static_cast<char16_t>(c))).value();
    const std::string inner = "a" + w + "b";
    EXPECT_EQ(trim_white_space(w + w + inner + w), inner) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(TrimWhiteSpace, KeepsLookalikesThatAreNotWhiteSpace) {
  // U+200B ZERO WIDTH SPACE and U+FEFF are not White_Space; NUL is not either.
  EXPECT_EQ(trim_white_space("\xe2\x80\x8bx\xef\xbb\xbf"), "\xe2\x80\x8bx\xef\xbb\xbf");
  EXPECT_EQ(trim_white_space(std::string_view("\0x", 2)), std::string_view("\0x", 2));
  EXPECT_EQ(trim_white_space(" \t\n "), "");
}

}  // namespace
}  // namespace corvel::text
