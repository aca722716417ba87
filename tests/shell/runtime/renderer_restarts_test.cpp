// How often a web view loads its page again after the renderer died: freely
// while crashes are rare, not at all once they come in a run.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/renderer_restarts.hpp"

namespace corvel::shell {
namespace {

struct Case {
  const char* what;
  std::vector<int> crash_seconds;  // when each crash happens
  std::vector<bool> reloads;       // whether each brings a reload
};

TEST(RendererRestarts, StopsReloadingAPageThatKeepsKillingItsRenderer) {
  const Case cases[] = {
      {"one crash", {0}, {true}},
      {"crash on every load", {0, 1, 2, 3, 4, 5}, {true, true, true, false, false, false}},
      {"rare crashes", {0, 61, 122, 183, 244}, {true, true, true, true, true}},
      {"a run, then a quiet minute", {0, 1, 2, 3, 62, 63}, {true, true, true, false, true, true}},
      // Refused crashes do not extend the wait: the count is of reloads.
      {"crashes while refused", {0, 10, 20, 30, 50, 60, 65}, {true, true, true, false, false, true, false}},
  };
  for (const Case& c : cases) {
    RendererRestarts restarts;
    const RendererRestarts::Clock::time_point start{};
    std::vector<bool> reloads;
    for (int second : c.crash_seconds) reloads.push_back(restarts.allow_reload(start + std::chrono::seconds(second)));
    EXPECT_EQ(reloads, c.reloads) << c.what;
  }
}

}  // namespace
}  // namespace corvel::shell
