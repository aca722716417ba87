#include <gtest/gtest.h>

#include "corvel/shell/assets.hpp"
#include "test_asset_set.hpp"

namespace corvel::shell {
namespace {

TEST(AssetRequest, EveryRequestToAnEmptySetFailsNamingThePath) {
  const AssetSet empty;
  for (const std::string_view path : {"/", "/index.html", "/app/settings", "", "/ä?x=1"}) {
    const auto answer = resolve_asset_request(empty, path);
    ASSERT_FALSE(answer.has_value()) << path;
    EXPECT_EQ(answer.error(), "asset not found: " + std::string{path});
  }
}

TEST(AssetRequest, FallbacksAreTriedInOrder) {
  struct Case {
    std::string_view request;
    std::string_view found_as;
  };
  const Case cases[] = {
      {"/app.js", "app.js"},
      {"/about", "about.html"},  // path + ".html"
      {"/about.html", "about.html"},
      {"/docs", "docs/index.html"},  // path + "/index.html"
      {"/docs/", "docs/index.html"},
      {"/page", "page"},    // the exact path wins over path + ".html"
      {"/", "index.html"},  // last resort
      {"/no/such/page", "index.html"},
      {"/about/", "index.html"},  // "about/.html" and "about/index.html" do not exist
  };
  for (const auto& [request, found_as] : cases) {
    const auto answer = resolve_asset_request(testing::site, request);
    ASSERT_TRUE(answer.has_value()) << request << ": " << answer.error();
    EXPECT_EQ(answer->path, found_as) << request;
    EXPECT_EQ(answer->bytes.data(), testing::site.get(found_as)->data()) << request;
  }
}

TEST(AssetRequest, WithoutAnIndexPageAMissingPathFails) {
  static constexpr auto files = make_perfect_hash_table(std::array<TableEntry<AssetBytes>, 1>{{
      {"app.js", testing::app_js},
  }});
  const AssetSet scripts_only{files.view(), {}, {}};
  EXPECT_TRUE(resolve_asset_request(scripts_only, "/app.js").has_value());
  const auto answer = resolve_asset_request(scripts_only, "/app");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "asset not found: /app");
}

}  // namespace
}  // namespace corvel::shell
