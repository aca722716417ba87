#include "corvel/semver.hpp"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(SemVer, ParsesValidVersions) {
  const SemVer v = SemVer::parse("0.1.0").value();
  EXPECT_EQ(v.major, 0u);
  EXPECT_EQ(v.minor, 1u);
  EXPECT_EQ(v.patch, 0u);
  EXPECT_TRUE(v.pre_release.empty());
  EXPECT_TRUE(v.build.empty());

  const SemVer full = SemVer::parse("10.20.30-rc.1.x-y+build.007").value();
  EXPECT_EQ(full.pre_release, (std::vector<std::string>{"rc", "1", "x-y"}));
  EXPECT_EQ(full.build, (std::vector<std::string>{"build", "007"}));
  EXPECT_EQ(full.to_string(), "10.20.30-rc.1.x-y+build.007");
}

TEST(SemVer, RejectsInvalidText) {
  for (const std::string_view bad :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "a.b.c", "1.2.3-", "1.2.3-01", "1.2.3-a..b", "1.2.3+",
        "1.2.3+a_b", " 1.2.3", "1.2.3 ", "99999999999999999999.0.0", "-1.2.3"}) {
    const auto parsed = SemVer::parse(bad);
    EXPECT_FALSE(parsed.has_value()) << bad;
    if (!parsed) {
      EXPECT_FALSE(parsed.error().empty());
    }
  }
}

}  // namespace
}  // namespace corvel
