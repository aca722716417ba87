// The shell's remote page patterns: a constructor string whose missing or
// empty search and hash, and missing, empty or "/" pathname, become "*".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/url.hpp"
#include "corvel/url_pattern.hpp"

namespace corvel {
namespace {

struct RemoteCase {
  const char* url;
  bool accepted;
};

// Both spellings must behave the same: "/*" and nothing at all after the host.
class RemotePatternTest : public testing::TestWithParam<const char*> {};

TEST_P(RemotePatternTest, AcceptsEveryPageOfItsOriginAndNothingElse) {
  const auto pattern = UrlPattern::compile_remote(GetParam());
  ASSERT_TRUE(pattern) << pattern.error().message;
  const RemoteCase cases[] = {
      {"https://h.example/", true},
      {"https://h.example", true},
      {"https://h.example/deep/path/page.html", true},
      {"https://h.example/path?query=1&b=2", true},
      {"https://h.example/?#", true},
      {"https://h.example/path#fragment", true},
      {"https://h.example:443/default-port", true},
      {"https://user:secret@h.example/credentials", true},
      {"https://H.EXAMPLE/case-of-host", true},
      {"http://h.example/", false},
      {"wss://h.example/", false},
      {"https://other.example/", false},
      {"https://www.h.example/", false},
      {"https://h.example.evil.example/", false},
      {"https://h.example:8443/", false},
      {"https://h.example:80/", false},
  };
  for (const RemoteCase& c : cases) {
    const auto url = Url::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(pattern->test(*url), c.accepted) << c.url;
    EXPECT_EQ(pattern->test(std::string_view(c.url)), c.accepted) << c.url;
  }
}

INSTANTIATE_TEST_SUITE_P(Spellings, RemotePatternTest,
                         testing::Values("https://h.example/*", "https://h.example", "https://h.example/",
                                         "https://h.example/?#"));

TEST(RemotePattern, WildcardsOnlyWhatIsMissingEmptyOrRoot) {
  const auto pattern = UrlPattern::compile_remote("https://h.example");
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->protocol(), "https");
  EXPECT_EQ(pattern->hostname(), "h.example");
  EXPECT_EQ(pattern->port(), "");
  EXPECT_EQ(pattern->pathname(), "*");
  EXPECT_EQ(pattern->search(), "*");
  EXPECT_EQ(pattern->hash(), "*");

  // Explicit components are kept as written.
  const auto narrow = UrlPattern::compile_remote("https://h.example/app/page?mode=:mode#top");
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow->pathname(), "/app/page");
  EXPECT_EQ(narrow->search(), "mode=:mode");
  EXPECT_EQ(narrow->hash(), "top");
  EXPECT_TRUE(narrow->test(std::string_view("https://h.example/app/page?mode=dark#top")));
  EXPECT_FALSE(narrow->test(std::string_view("https://h.example/app/page?mode=dark")));
  EXPECT_FALSE(narrow->test(std::string_view("https://h.example/other?mode=dark#top")));
}

TEST(RemotePattern, TheThreeProductionHostsStayApart) {
  const std::vector<std::string> texts = {"https://h.example/*", "https://www.h.example/*", "https://api.h.example/*"};
  std::vector<UrlPattern> patterns;
  for (const std::string& text : texts) patterns.push_back(UrlPattern::compile_remote(text).value());
  const struct {
    const char* url;
    int accepted_by;  // index into patterns, or -1
  } pages[] = {
      {"https://h.example/trade", 0}, {"https://www.h.example/", 1}, {"https://api.h.example/v1/orders?id=7", 2},
      {"https://cdn.h.example/", -1}, {"http://www.h.example/", -1},
  };
  for (const auto& page : pages) {
    const Url url = Url::parse(page.url).value();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      EXPECT_EQ(patterns[i].test(url), static_cast<int>(i) == page.accepted_by) << texts[i] << " on " << page.url;
    }
  }
}

TEST(RemotePattern, RefusesTextThatIsNoAbsolutePattern) {
  EXPECT_FALSE(UrlPattern::compile_remote("/relative/*"));
  EXPECT_FALSE(UrlPattern::compile_remote("h.example"));
  EXPECT_FALSE(UrlPattern::compile_remote("https://h.example/(unclosed"));
  EXPECT_FALSE(UrlPattern::compile_remote("https://bad host/"));
}

}  // namespace
}  // namespace corvel
