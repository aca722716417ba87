// Behaviour of the URL pattern API beyond the conformance data: the parsed-URL
// fast path, results, errors the caller sees, and hostile input.
#include <gtest/gtest.h>

#include <string>

#include "corvel/url.hpp"
#include "corvel/url_pattern.hpp"

namespace corvel {
namespace {

TEST(UrlPattern, ExecReportsEachComponentsGroups) {
  const auto pattern = UrlPattern::compile("https://:sub.example.com/users/:id(\\d+)/*/view?tab=:tab");
  ASSERT_TRUE(pattern) << pattern.error().message;
  EXPECT_TRUE(pattern->has_regexp_groups());
  const auto result = pattern->exec(std::string_view("https://eu.example.com/users/42/posts/7/view?tab=likes#x"));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->components[3].group("sub"), "eu");
  const auto& path = (*result)[UrlPatternComponent::pathname];
  EXPECT_EQ(path.input, "/users/42/posts/7/view");
  EXPECT_EQ(path.group("id"), "42");
  EXPECT_EQ(path.group("0"), "posts/7");
  EXPECT_EQ((*result)[UrlPatternComponent::search].group("tab"), "likes");
  EXPECT_EQ((*result)[UrlPatternComponent::hash].group("0"), "x");
  EXPECT_FALSE(pattern->exec(std::string_view("https://eu.example.com/users/me/posts/view")));
}

TEST(UrlPattern, ParsedUrlAndTextGiveTheSameAnswer) {
  const auto pattern = UrlPattern::compile("https://*.example.com/:section{/:page}?");
  ASSERT_TRUE(pattern);
  EXPECT_FALSE(pattern->has_regexp_groups());
  for (const char* url : {"https://a.example.com/docs", "https://a.example.com/docs/intro", "https://example.com/docs",
                          "https://a.example.com/docs/intro/more", "http://a.example.com/docs"}) {
    EXPECT_EQ(pattern->test(Url::parse(url).value()), pattern->test(std::string_view(url))) << url;
    EXPECT_EQ(pattern->test(std::string_view(url)), pattern->exec(std::string_view(url)).has_value()) << url;
  }
  EXPECT_TRUE(pattern->test(std::string_view("https://a.example.com/docs/intro")));
  EXPECT_FALSE(pattern->test(std::string_view("https://a.example.com/docs/intro/more")));
}

TEST(UrlPattern, IgnoreCaseAppliesToPathSearchAndHashOnly) {
  const auto pattern = UrlPattern::compile("https://example.com/Shop?Q=*#Top", UrlPatternOptions{true});
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(pattern->test(std::string_view("https://EXAMPLE.com/shop?q=1#TOP")));
  const auto sensitive = UrlPattern::compile("https://example.com/Shop");
  ASSERT_TRUE(sensitive);
  EXPECT_FALSE(sensitive->test(std::string_view("https://example.com/shop")));
}

TEST(UrlPattern, RelativePatternsNeedABaseUrl) {
  EXPECT_FALSE(UrlPattern::compile("/books/:id"));
  const auto pattern = UrlPattern::compile("../admin/*", "https://discussion.example/forum/?page=2");
  ASSERT_TRUE(pattern) << pattern.error().message;
  EXPECT_EQ(pattern->pathname(), "/admin/*");
  EXPECT_TRUE(pattern->test(std::string_view("https://discussion.example/admin/update?id=1")));
  EXPECT_FALSE(pattern->test(std::string_view("https://discussion.example/forum/admin/")));
}

TEST(UrlPattern, ErrorsNameTheProblem) {
  const struct {
    const char* pattern;
    const char* message_part;
  } cases[] = {
      {"https://example.com/(a(?=x))", "lookahead"},
      {"https://example.com/:id(\\1)", "backreference"},
      {"https://example.com/:a/:a", "duplicate group name"},
      {"https://example.com/{x", "'}'"},
      {"https://exa mple.com/", "hostname"},
      {"https://example.com/(a(?<n>b))", "capturing groups"},
  };
  for (const auto& c : cases) {
    const auto pattern = UrlPattern::compile(c.pattern);
    ASSERT_FALSE(pattern) << c.pattern;
    EXPECT_NE(pattern.error().message.find(c.message_part), std::string::npos)
        << c.pattern << ": " << pattern.error().message;
  }
}

UrlPatternInit pathname_only(const char* pathname) {
  UrlPatternInit init;
  init.pathname = pathname;
  return init;
}

UrlPatternInit with_hostname(UrlPatternInit init, const char* hostname) {
  init.hostname = hostname;
  return init;
}

TEST(UrlPattern, StructuredInputWithASeparateBaseUrlIsAnError) {
  const auto pattern = UrlPattern::compile(pathname_only("/foo"));
  ASSERT_TRUE(pattern);
  EXPECT_FALSE(pattern->match(pathname_only("/foo"), "https://example.com"));
  EXPECT_TRUE(pattern->test(pathname_only("/foo")));
  // A component that cannot be canonicalised does not match.
  EXPECT_FALSE(pattern->test(with_hostname(pathname_only("/foo"), "bad host")));
}

// Long page URLs against patterns whose matching could explode with a
// backtracking engine: every call returns (this test would time out if not).
TEST(UrlPattern, HostileInputFinishes) {
  const std::string long_path(20000, 'a');
  const std::string url = "https://example.com/" + long_path + "!";
  for (const char* text : {"https://example.com/:x((?:a|a)*)b", "https://example.com/*a*a*a*a*a*a*b",
                           "https://example.com/{:a}+{:b}+{:c}+x", "https://example.com/((a*)*)b"}) {
    const auto pattern = UrlPattern::compile(text);
    if (!pattern) continue;  // refused at compile time is fine too
    EXPECT_FALSE(pattern->test(std::string_view(url))) << text;
    EXPECT_FALSE(pattern->exec(std::string_view(url))) << text;
  }
}

}  // namespace
}  // namespace corvel
