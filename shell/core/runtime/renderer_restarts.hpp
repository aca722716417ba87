#pragma once
// When a page's renderer process dies, the backend loads the page again in a
// new one. A page that takes its renderer down each time it loads would be
// reloaded for ever, starting a process each time; after a few such reloads
// in a short while the web view is left as it is (blank) instead. Header
// only: each backend keeps one per web view.

#include <chrono>
#include <cstddef>
#include <vector>

namespace corvel::shell {

class RendererRestarts {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t max_reloads = 3;
  static constexpr std::chrono::seconds period{60};

  // The renderer died at `now`: whether to load the page again.
  bool allow_reload(Clock::time_point now) {
    std::erase_if(reloads_, [now](Clock::time_point at) { return now - at >= period; });
    if (reloads_.size() >= max_reloads) return false;
    reloads_.push_back(now);
    return true;
  }

 private:
  std::vector<Clock::time_point> reloads_;  // those within the last period
};

}  // namespace corvel::shell
