#include "corvel/json.hpp"

#include <gtest/gtest.h>

namespace corvel::json {
namespace {

TEST(StringLiteral, EscapesExactlyAsSpecified) {
  struct Case {
    std::string_view text;
    std::string_view literal;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string_view("\0\x01\x0b\x1f", 4), R"("\u0000\u0001\u000b\u001f")"},
      {"/ \x7f", "\"/ \x7f\""},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      {"", R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(string_literal(c.text).value(), c.literal) << c.literal;
}

TEST(StringLiteral, RefusesInvalidUtf8) {
  EXPECT_FALSE(string_literal("a\xff").has_value());
  EXPECT_FALSE(string_literal("\xed\xa0\x80").has_value());
}

}  // namespace
}  // namespace corvel::json
