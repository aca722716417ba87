#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "corvel/shell/assets.hpp"
#include "test_asset_set.hpp"

namespace corvel::shell {
namespace {

using ::testing::ElementsAre;

TEST(AssetSet, EmptySetHasNothingToServe) {
  const AssetSet empty;
  empty.setup();
  for (const auto* path : {"", "/", "index.html", "/index.html", "app.js"}) {
    EXPECT_FALSE(empty.get(path).has_value()) << path;
    EXPECT_TRUE(empty.csp_hashes(path).empty()) << path;
  }
  EXPECT_TRUE(empty.files().empty());
}

TEST(AssetSet, GetIgnoresLeadingSlashesAndMatchesWholePaths) {
  const auto& site = testing::site;
  ASSERT_TRUE(site.get("app.js").has_value());
  EXPECT_EQ(site.get("app.js")->data(), testing::app_js.data());
  EXPECT_EQ(site.get("/app.js")->data(), testing::app_js.data());
  EXPECT_EQ(site.get("//docs/index.html")->data(), testing::docs_index_html.data());
  for (const auto* path : {"app", "app.js ", "APP.JS", "docs", "docs/", "index.htm"}) {
    EXPECT_FALSE(site.get(path).has_value()) << path;
  }
}

TEST(AssetSet, IterationYieldsEveryFileOnce) {
  std::vector<std::string_view> paths;
  for (const auto& file : testing::site.files()) {
    paths.push_back(file.key);
  }
  EXPECT_THAT(paths, ElementsAre("index.html", "about.html", "docs/index.html", "app.js", "page", "page.html"));
}

TEST(AssetSet, CspHashesAreTheGlobalOnesThenThePagesOwn) {
  const auto& site = testing::site;
  const CspHash global_script{CspHashKind::script, "'sha256-global-script'"};
  const CspHash global_style{CspHashKind::style, "'sha256-global-style'"};
  EXPECT_THAT(site.csp_hashes("/about.html"),
              ElementsAre(global_script, global_style, CspHash{CspHashKind::script, "'sha256-about'"}));
  EXPECT_THAT(site.csp_hashes("index.html"), ElementsAre(global_script, global_style));
}

}  // namespace
}  // namespace corvel::shell
