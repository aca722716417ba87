// The GTK backend's event loop under the test display: when posted tasks
// run, from which thread, and what becomes of those still waiting when the
// loop ends.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gtk/gtk_backend.hpp"

namespace corvel::shell::gtk {
namespace {

constexpr int watchdog_exit_code = 99;

class GtkBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = GtkBackend::open();
    ASSERT_TRUE(opened.has_value()) << opened.error();
    backend_ = std::move(*opened);
  }

  // run_loop, ended by a watchdog after a few seconds should nothing else
  // end it (a lost quit would otherwise hang the test).
  int run(
      std::move_only_function<void()> on_ready, std::function<void()> on_end_request = [] {}) {
    const guint watchdog = g_timeout_add_seconds(
        5,
        +[](gpointer data) {
          static_cast<GtkBackendTest*>(data)->watchdog_fired_ = true;
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        this);
    const int exit_code = backend_->run_loop(std::move(on_ready), std::move(on_end_request));
    if (!watchdog_fired_) {
      g_source_remove(watchdog);
    }
    return watchdog_fired_ ? watchdog_exit_code : exit_code;
  }

  std::unique_ptr<GtkBackend> backend_;
  bool watchdog_fired_ = false;
};

// The profile goes under this folder: a relative or empty $XDG_DATA_HOME
// counts as unset, as for every other XDG folder, so the profile does not
// move with the folder the program was started from. The backend reads the
// environment when it opens, so each case opens one.
TEST_F(GtkBackendTest, LocalAppDataFollowsTheXdgRules) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ASSERT_FALSE(home.empty());
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> restore = saved ? std::optional<std::string>{saved} : std::nullopt;
  struct Case {
    std::optional<std::string> variable;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, home + "/.local/share"}, {"", home + "/.local/share"},
      {"data", home + "/.local/share"},       {"./share/../data", home + "/.local/share"},
      {"/srv/user-data", "/srv/user-data"},
  };
  for (const Case& c : cases) {
    if (c.variable) {
      setenv("XDG_DATA_HOME", c.variable->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    const auto opened = GtkBackend::open();
    if (!opened) {
      ADD_FAILURE() << opened.error();
      continue;
    }
    EXPECT_EQ((*opened)->local_app_data(), c.expected) << (c.variable ? *c.variable : "(unset)");
    EXPECT_EQ((*opened)->user_folders().folder(paths::UserFolder::local_data), c.expected);
  }
  if (restore) {
    setenv("XDG_DATA_HOME", restore->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

TEST_F(GtkBackendTest, ATaskPostedOnTheLoopRunsAfterItsPosterReturns) {
  std::vector<std::string> steps;
  const int exit_code = run([&] {
    steps.push_back("ready");
    backend_->post([&] {
      steps.push_back("task");
      backend_->exit_loop(0);
    });
    steps.push_back("ready returns");
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(steps, (std::vector<std::string>{"ready", "ready returns", "task"}));
}

TEST_F(GtkBackendTest, ExitFromOnReadyEndsTheLoop) {
  // A failed start (a window that cannot be made, a failing setup hook)
  // exits from on_ready.
  bool inside_the_loop = false;
  const int exit_code = run([&] {
    inside_the_loop = gtk_main_level() > 0;
    backend_->exit_loop(3);
  });
  EXPECT_TRUE(inside_the_loop);
  EXPECT_EQ(exit_code, 3);
}

TEST_F(GtkBackendTest, TasksFromAnotherThreadRunOnTheLoopInOrder) {
  constexpr int count = 200;
  std::vector<int> ran;
  bool all_on_loop_thread = true;
  std::thread poster;
  const int exit_code = run([&] {
    poster = std::thread([&] {
      for (int index = 0; index < count; ++index) {
        backend_->post([&, index] {
          ran.push_back(index);
          all_on_loop_thread = all_on_loop_thread && backend_->on_loop_thread();
          if (index + 1 == count) {
            backend_->exit_loop(0);
          }
        });
      }
    });
  });
  poster.join();
  EXPECT_EQ(exit_code, 0);
  ASSERT_EQ(ran.size(), std::size_t{count});
  for (int index = 0; index < count; ++index) {
    EXPECT_EQ(ran[index], index);
  }
  EXPECT_TRUE(all_on_loop_thread);
}

TEST_F(GtkBackendTest, TasksStillWaitingWhenTheLoopEndsAreDroppedBeforeRunLoopReturns) {
  // What a closed window posts on its way out (its native objects) must go
  // while the core that posted it is still there.
  auto capture = std::make_shared<int>(0);
  const std::weak_ptr<int> watched = capture;
  bool ran = false;
  const int exit_code = run([&, capture = std::move(capture)]() mutable {
    backend_->exit_loop(0);
    backend_->post([&ran, capture = std::move(capture)] { ran = true; });
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watched.expired());
  // The next loop starts with nothing left over.
  const int second = run([&] { backend_->exit_loop(5); });
  EXPECT_EQ(second, 5);
  EXPECT_FALSE(ran);
}

TEST_F(GtkBackendTest, TerminationSignalsBecomeEndRequestsOnTheLoopThread) {
  // The default action of each would end this test process.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    int requests = 0;
    bool on_loop_thread = false;
    const int exit_code = run([&] { ::kill(::getpid(), signal); },
                              [&] {
                                ++requests;
                                on_loop_thread = backend_->on_loop_thread();
                                backend_->exit_loop(0);
                              });
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(on_loop_thread);
  }
}

}  // namespace
}  // namespace corvel::shell::gtk
