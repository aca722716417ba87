/*
 * Exercises check_command_access, the per-request lookup of a command key against the program's
 * resolved grants, together with the parts it relies on: label patterns, remote URL patterns, the
 * GrantList result and classify_origin. The AccessCheck fixture resolves the program's authority
 * for each test and turns a check result into indices into the key's table. Tests can then state
 * which of the four grants matched: local, bare host, www host or api host. The later tests build
 * their own declarations or origin rules to reach cases the program's declaration does not cover.
 */
#include <gtest/gtest.h>

#include "expected_permissions.hpp"
#include "program_authority.hpp"

namespace corvel::shell {
namespace {

using testing::expected_keys;
using testing::origin_of;
using testing::url;

class AccessCheck : public ::testing::Test {
 protected:
  // Which of the key's four table grants the check returned (0-based), or
  // nothing when it refused.
  std::optional<std::vector<std::size_t>> granted(std::string_view key, const RequestOrigin& origin,
                                                  std::string_view window = "main",
                                                  std::string_view webview = "main") const {
    // A refusal gives an empty optional. The returned items point into the key's allowed table, so
    // subtracting the table's data pointer gives each grant's index.
    const auto grants = authority_.check_command_access(key, window, webview, origin);
    if (!grants) return std::nullopt;
    std::vector<std::size_t> indices;
    // The table is only looked up after a successful check, which means the key has an entry.
    const auto& table = authority_.allowed().find(key)->second;
    for (const CommandGrant* grant : grants->items()) indices.push_back(static_cast<std::size_t>(grant - table.data()));
    return indices;
  }

  const AccessAuthority authority_ = testing::program_authority();
  const testing::ExpectedKeys keys_ = expected_keys();
};

TEST_F(AccessCheck, EachOriginReachesTheGrantedKeysThroughItsOwnGrant) {
  struct Case {
    std::string_view page;
    std::size_t grant;
  };
  const Case cases[] = {
      {"https://zovudaveziva.example/", 0},
      {"https://zovudaveziva.example/trade/eur-usd?side=buy#book", 0},
      {"corvel://localhost/index.html", 0},
      {"corvel://localhost/", 0},
      {"https://www.zovudaveziva.example/", 2},
      {"https://www.zovudaveziva.example/markets?x=1#y", 2},
      {"https://api.zovudaveziva.example/v1/docs", 3},
  };
  for (const Case& c : cases) {
    const RequestOrigin origin = origin_of(c.page);
    for (const std::string& key : keys_.granted) {
      EXPECT_EQ(granted(key, origin), std::vector<std::size_t>{c.grant}) << c.page << " " << key;
    }
    for (const std::string& key : keys_.refused) {
      EXPECT_EQ(granted(key, origin), std::nullopt) << c.page << " " << key;
    }
  }
}

TEST_F(AccessCheck, TheProductionHostTakenAsRemoteMatchesTheSecondGrant) {
  // Built with RequestOrigin::remote directly, without classify_origin, the frontend host's URL
  // matches the bare-host pattern at index 1 instead of the local grant.
  const RequestOrigin origin = RequestOrigin::remote(url("https://zovudaveziva.example/a/b"));
  for (const std::string& key : keys_.granted) EXPECT_EQ(granted(key, origin), std::vector<std::size_t>{1}) << key;
}

TEST_F(AccessCheck, RefusesEveryKeyFromOtherPages) {
  // Each page differs from every allowed pattern or local origin in scheme, port or host, so it
  // must classify as remote and match no grant.
  for (const std::string_view page : {
           "http://zovudaveziva.example/",        // the frontend's host, not its scheme
           "https://zovudaveziva.example:8443/",  // the frontend's host, another port
           "https://www.zovudaveziva.example:8443/",
           "https://evil.example/",
           "https://zovudaveziva.example.evil.example/",
           "https://app.zovudaveziva.example/",
           "https://wwwzovudaveziva.example/",
           "http://www.zovudaveziva.example/",
           "wss://api.zovudaveziva.example/",
           "file:///C:/zovudaveziva.example/index.html",
           // The internal host under a web scheme, which the backend of these
           // rules does not serve: any loopback server may answer for it.
           "http://corvel.localhost/",
           "https://corvel.localhost/index.html",
       }) {
    const RequestOrigin origin = origin_of(page);
    EXPECT_FALSE(origin.is_local()) << page;
    for (const std::string& key : keys_.granted) EXPECT_EQ(granted(key, origin), std::nullopt) << page << " " << key;
  }
}

TEST_F(AccessCheck, RefusesWebViewsOfOtherWindowsFromEveryOrigin) {
  // Covers the local origin, two remote hosts and the frontend host taken as remote.
  const RequestOrigin origins[] = {RequestOrigin::local(), origin_of("https://www.zovudaveziva.example/"),
                                   origin_of("https://api.zovudaveziva.example/"),
                                   RequestOrigin::remote(url("https://zovudaveziva.example/"))};
  for (const RequestOrigin& origin : origins) {
    for (const std::string& key : keys_.granted) {
      // The grants carry no web-view patterns: a web view named "main" in
      // another window gets nothing either.
      for (const std::string_view window : {"main2", "Main", "", "other"}) {
        // Window labels compare exactly and case-sensitively, so "Main", "" and "main2" all fail
        // the "main" pattern.
        EXPECT_EQ(granted(key, origin, window, "main"), std::nullopt) << window << " " << key;
      }
    }
  }
}

TEST_F(AccessCheck, LooksTheWholeKeyUp) {
  const RequestOrigin local = RequestOrigin::local();
  // Keys must match as a whole: a suffix, trailing space, changed case, missing part, or the
  // refused log key all fail. The local origin is used because every granted key passes from it.
  for (const std::string_view key : {"plugin:window|title|x", "plugin:window|title ", "plugin:Window|title",
                                     "plugin:window", "plugin:|title", "window|title", "title", "", "plugin:log|log"}) {
    EXPECT_FALSE(authority_.check_command_access(key, "main", "main", local)) << key;
  }
}

TEST_F(AccessCheck, NeverRefusesTheChannelFetchCommand) {
  const RequestOrigin origins[] = {RequestOrigin::local(), origin_of("https://evil.example/"),
                                   origin_of("http://zovudaveziva.example/")};
  for (const RequestOrigin& origin : origins) {
    for (const std::string_view window : {"main", "other"}) {
      // The channel fetch key passes from any origin and window, with an empty grant list instead
      // of a refusal.
      const auto grants = authority_.check_command_access(channel_fetch_command_key, window, "any", origin);
      ASSERT_TRUE(grants.has_value());
      EXPECT_TRUE(grants->empty());
    }
  }
}

TEST(GrantList, KeepsOrderBeyondItsInlineCapacity) {
  std::vector<std::string> patterns;
  // Twelve wildcard-host patterns plus the plain host give 13 remote contexts. With the local
  // context, the first declaration yields 14 grants and the second adds one catch-all, 15 in all.
  for (int i = 0; i < 12; ++i) patterns.push_back("https://*.example/" + std::to_string(i) + "/*");
  patterns.push_back("https://h.example/*");
  const GrantDeclaration declarations[] = {
      GrantDeclaration{{"core:window:allow-title"}, {"main"}, {}, true, patterns},
      GrantDeclaration{{"core:window:allow-title"}, {"*"}, {}, false, {"https://*/*"}}};
  const AccessAuthority authority = AccessAuthority::resolve(builtin_manifests(), declarations).value();
  // The page matches pattern 3 at index 4 (local is at 0 and patterns 0 to 11 are at 1 to 12), the
  // plain host at 13 and the catch-all at 14. The result must list them in table order.
  const auto grants = authority.check_command_access("plugin:window|title", "main", "x",
                                                     RequestOrigin::remote(url("https://h.example/3/x")));
  ASSERT_TRUE(grants);
  const auto& table = authority.allowed().at("plugin:window|title");
  ASSERT_EQ(table.size(), 15u);
  // Pattern 3 (".example/3/"), the plain host pattern, and the catch-all grant.
  std::vector<const CommandGrant*> expected = {&table[4], &table[13], &table[14]};
  EXPECT_EQ(std::vector<const CommandGrant*>(grants->items().begin(), grants->items().end()), expected);

  // Filling a list directly past its inline capacity checks that push_back keeps order; indexing
  // yields the grant itself, so its address must equal the table entry's.
  GrantList many;
  for (const CommandGrant& grant : table) many.push_back(&grant);
  ASSERT_EQ(many.size(), 15u);
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(&many[i], &table[i]);
}

TEST(LabelPatternMatching, PlainPatternsCompareAndWildcardsMatchAsGlobs) {
  struct Case {
    std::string_view pattern;
    std::string_view label;
    bool matches;
  };
  // Patterns without wildcards compare bytes exactly, empty against empty included; ?, * and [...]
  // match as globs, and a backslash escapes the next character. The two byte-escaped cases fix how
  // non-ASCII labels behave: the exact match holds, and the wildcard pattern rejects the label in
  // the last case.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main ", false},
      {"main", "", false},
      {"", "", true},
      {"", "x", false},
      {"ma?n", "main", true},
      {"main*", "main-2", true},
      {"[mn]ain", "nain", true},
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"caf\xc3\xa9", "caf\xc3\xa9", true},
      {"main*", "main\xff", false},
  };
  for (const Case& c : cases) {
    const auto pattern = LabelPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
    EXPECT_EQ(pattern->source(), c.pattern);
  }
  // An unclosed bracket fails to compile and returns no pattern.
  EXPECT_FALSE(LabelPattern::compile("[main"));
}

TEST(RemotePatterns, PlainHostnamesAreKnownExactly) {
  const GrantDeclaration declarations[] = {GrantDeclaration{
      {"core:window:allow-title"},
      {"main"},
      {},
      false,
      {"https://h.example/*", "https://*.h.example/*", "https://:sub.h.example/*", "https://h.example:8443/*"}}};
  const AccessAuthority authority = AccessAuthority::resolve(builtin_manifests(), declarations).value();
  const auto& grants = authority.allowed().find("plugin:window|title")->second;
  ASSERT_EQ(grants.size(), 4u);
  // exact_hostname is set for the plain hosts, with or without a port, and left empty for hosts
  // with pattern syntax.
  const std::optional<std::string> expected[] = {"h.example", std::nullopt, std::nullopt, "h.example"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(std::get<RemotePattern>(grants[i].context).exact_hostname, expected[i]);

  const auto applies = [&](std::string_view page) {
    const auto found =
        authority.check_command_access("plugin:window|title", "main", "main", RequestOrigin::remote(url(page)));
    std::vector<std::size_t> indices;
    if (found) {
      for (const CommandGrant* grant : found->items())
        indices.push_back(static_cast<std::size_t>(grant - grants.data()));
    }
    return indices;
  };
  // A plain-host pattern without a port matches only the default port: the page on h.example
  // matches 0 but not 3, and the :8443 page matches only 3; a.h.example matches both patterns with
  // a wildcard in the host.
  EXPECT_EQ(applies("https://h.example/x"), std::vector<std::size_t>{0});
  EXPECT_EQ(applies("https://a.h.example/x"), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(applies("https://h.example:8443/"), std::vector<std::size_t>{3});
  EXPECT_EQ(applies("https://g.example/"), std::vector<std::size_t>{});
}

TEST(OriginClassification, LocalPagesAreOnTheOriginsTheBackendServesOrTheFrontends) {
  // A backend that serves its content under a scheme of its own, one that
  // serves it under https, and one under http beside a second served origin,
  // without a frontend location.
  const OriginRules own_scheme{url("https://zovudaveziva.example/"), {url("corvel://localhost")}};
  const OriginRules https_host{url("https://zovudaveziva.example/"), {url("https://corvel.localhost")}};
  const OriginRules http_hosts{std::nullopt, {url("http://corvel.localhost"), url("http://asset.localhost")}};
  struct Case {
    std::string_view page;
    bool local_own_scheme;
    bool local_https_host;
    bool local_http_hosts;
  };
  // The columns are the expected is_local under own_scheme, https_host and http_hosts. The
  // frontend host counts as local over https on the default port, in any letter case or with
  // userinfo. A served origin counts only with its exact scheme and port, an explicit default port
  // included, and the custom-scheme host compares case-sensitively.
  const Case cases[] = {
      {"https://zovudaveziva.example/", true, true, false},
      {"https://zovudaveziva.example:443/deep/path?q#f", true, true, false},
      {"https://ZOVUDAVEZIVA.example/", true, true, false},
      {"https://user:pw@zovudaveziva.example/", true, true, false},
      {"http://zovudaveziva.example/", false, false, false},
      {"https://zovudaveziva.example:444/", false, false, false},
      {"https://www.zovudaveziva.example/", false, false, false},
      // The web-scheme host is the shell's only where the backend answers it:
      // elsewhere the engine fetches it from whatever listens on loopback.
      {"http://corvel.localhost/", false, false, true},
      {"https://corvel.localhost/page", false, true, false},
      {"https://corvel.localhost:443/", false, true, false},
      {"http://corvel.localhost:80/x", false, false, true},
      // Another port is another local server's, never the shell's.
      {"https://corvel.localhost:8080/", false, false, false},
      {"http://corvel.localhost:8000/", false, false, false},
      {"corvel://localhost/", true, false, false},
      {"corvel://localhost", true, false, false},
      {"corvel://localhost/deep/page?q#f", true, false, false},
      {"corvel://localhost:80/", false, false, false},
      {"corvel://other/", false, false, false},
      {"corvel://LOCALHOST/", false, false, false},
      {"corvel:localhost/", false, false, false},
      {"corvel:///", false, false, false},
      {"http://asset.localhost/x.png", false, false, true},
      {"https://asset.localhost/x.png", false, false, false},
      {"http://asset.localhost:8000/x.png", false, false, false},
      {"ws://corvel.localhost/", false, false, false},
      {"https://corvel.localhost.evil.example/", false, false, false},
      {"https://evilcorvel.localhost/", false, false, false},
      {"http://other.localhost/", false, false, false},
      {"asset://localhost/x.png", false, false, false},
      {"about:blank", false, false, false},
      {"data:text/html,hi", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_origin(url(c.page), own_scheme).is_local(), c.local_own_scheme) << c.page;
    EXPECT_EQ(classify_origin(url(c.page), https_host).is_local(), c.local_https_host) << c.page;
    EXPECT_EQ(classify_origin(url(c.page), http_hosts).is_local(), c.local_http_hosts) << c.page;
  }
}

TEST(OriginClassification, RemoteOriginsCarryTheWholePageUrl) {
  const OriginRules rules{url("https://zovudaveziva.example/"), {}};
  // A remote origin keeps the page's path, query and fragment, not just its origin, while a local
  // origin has no URL.
  const RequestOrigin origin = classify_origin(url("https://www.zovudaveziva.example/a?b#c"), rules);
  ASSERT_NE(origin.remote_url(), nullptr);
  EXPECT_EQ(origin.remote_url()->href(), "https://www.zovudaveziva.example/a?b#c");
  EXPECT_EQ(RequestOrigin::local().remote_url(), nullptr);
}

}  // namespace
}  // namespace corvel::shell
