#include "corvel/glob.hpp"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(LabelGlob, MatchesAsAShellWildcard) {
  struct Case {
    std::string_view pattern;
    std::string_view label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "Main", false},
      {"main", "", false},
      {"*", "", true},
      {"*", "anything", true},
      {"main*", "main-2", true},
      {"*-view", "a-view", true},
      {"*-view", "a-views", false},
      {"m?in", "main", true},
      {"m?in", "min", false},
      {"?", "\xc3\xa9", true},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[!abc]x", "dx", true},
      {"[a-c]", "b", true},
      {"[a-c]", "d", false},
      {"[]]", "]", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"**", "x", true},
      {"[\xc3\xa0-\xc3\xbf]", "\xc3\xa9", true},
  };
  for (const Case& c : cases) {
    const LabelGlob glob = LabelGlob::compile(c.pattern).value();
    EXPECT_EQ(glob.matches(c.label), c.matches) << c.pattern << " vs " << c.label;
  }
}

TEST(LabelGlob, RejectsBadPatterns) {
  for (const std::string_view bad : {"[abc", "[!", "a\\", "[z-a]", "\xff"}) {
    const auto glob = LabelGlob::compile(bad);
    ASSERT_FALSE(glob.has_value()) << bad;
    EXPECT_NE(glob.error().find("pattern"), std::string::npos);
  }
}

TEST(LabelGlob, StaysFastOnManyStars) {
  // A naive recursive matcher takes exponential time here.
  const LabelGlob glob = LabelGlob::compile("*a*a*a*a*a*a*a*a*a*a*b").value();
  EXPECT_FALSE(glob.matches(std::string(5000, 'a')));
}

}  // namespace
}  // namespace corvel
