// One process per profile on Linux: the claim's lock and socket between a
// holder and later starts, run here within one process (the later start on
// a thread of its own while the holder's GLib loop answers), in a private
// folder of the test's own; and the choice of that folder.

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "gtk/instance_claim.hpp"
#include "instance_claim_cases.hpp"

namespace corvel::shell::gtk {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs the claim on a thread of its own while the default main context
// answers (for at most 10 s).
testing::ClaimOutcome on_another_thread(std::function<testing::ClaimOutcome()> claim) {
  auto pending = std::async(std::launch::async, std::move(claim));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (pending.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  return pending.get();
}

int bound_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  return fd;
}

class InstanceClaimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvel-claim-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  testing::ClaimOutcome claim(
      std::function<void()> on_second_start = [] {}, ClaimLimits limits = {}) {
    return claim_instance(folder_, "profile", std::move(on_second_start), limits);
  }
  std::string socket_path() const { return folder_ + "/profile.socket"; }

  std::string folder_;
};

TEST_F(InstanceClaimTest, ALaterStartHandsOverToTheHolderUntilTheHolderEnds) {
  testing::expect_hand_over_until_the_holder_ends(
      [this](const std::string& name, std::function<void()> on_second_start) {
        return claim_instance(folder_, name, std::move(on_second_start));
      },
      on_another_thread, "profile", "other");
  // The holder took its socket with it.
  EXPECT_FALSE(fs::exists(socket_path()));
}

TEST_F(InstanceClaimTest, WhateverHoldsTheSocketsPathWithoutTheLockIsReplaced) {
  struct Case {
    const char* what;
    bool listening;  // else only bound (a holder that is gone leaves that, or a file)
    bool closed;     // the squatter's socket is closed, its file left behind
  };
  for (const Case& squatter : {Case{"a stale socket file", false, true}, Case{"a bound socket", false, false},
                               Case{"a listener that never answers", true, false}}) {
    SCOPED_TRACE(squatter.what);
    const int fd = bound_socket(socket_path());
    if (squatter.listening) {
      ASSERT_EQ(::listen(fd, 1), 0);
    }
    if (squatter.closed) {
      ::close(fd);
    }
    const auto started = std::chrono::steady_clock::now();
    int second_starts = 0;
    auto holder = claim([&] { ++second_starts; });
    ASSERT_TRUE(testing::is_claim(holder)) << (holder ? "handed over" : holder.error());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    const auto later = on_another_thread([this] { return claim(); });
    ASSERT_TRUE(later) << later.error();
    EXPECT_TRUE(std::holds_alternative<backend::HandedOver>(*later));
    EXPECT_EQ(second_starts, 1);
    if (!squatter.closed) {
      ::close(fd);
    }
  }
}

TEST_F(InstanceClaimTest, AHolderThatNeverAnswersIsAnErrorOnceTheAnswerWaitIsOver) {
  // Its loop never runs (a holder that hangs).
  const auto holder = claim();
  ASSERT_TRUE(testing::is_claim(holder));
  const auto started = std::chrono::steady_clock::now();
  const auto later = claim([] {}, {.profile_wait = 5s, .answer_wait = 300ms});
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error(), "the running instance did not answer within 0.3 s");
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3s);
}

// Processes the holder starts keep the profile claimed after the holder's
// own claim is gone, as the engine's helpers do, until they end.
TEST_F(InstanceClaimTest, TheHoldersChildrenKeepTheProfileUntilTheyEnd) {
  struct Case {
    const char* child_lives;  // seconds, for sleep(1)
    std::chrono::milliseconds profile_wait;
    bool claimed;
  };
  for (const Case& test : {Case{"0.6", 5000ms, true}, Case{"30", 300ms, false}}) {
    SCOPED_TRACE(test.child_lives);
    auto holder = claim();
    ASSERT_TRUE(testing::is_claim(holder));
    pid_t child = 0;
    char sleep_program[] = "sleep";
    char* arguments[] = {sleep_program, const_cast<char*>(test.child_lives), nullptr};
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, arguments, environ), 0);
    holder = std::unexpected(std::string{"ended"});

    const auto later = claim([] {}, {.profile_wait = test.profile_wait, .answer_wait = 1s});
    int status = 0;
    const bool child_ended = ::waitpid(child, &status, WNOHANG) == child;
    EXPECT_EQ(testing::is_claim(later), test.claimed) << (later ? "handed over" : later.error());
    // Claimed only once the child had let go of the lock.
    EXPECT_EQ(child_ended, test.claimed);
    if (!test.claimed) {
      EXPECT_EQ(later.error(), "the profile was still in use by an ending instance after 0.3 s");
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
  }
}

TEST_F(InstanceClaimTest, TheRuntimeFolderIsUsedOnlyWhenPrivateElseAFolderOfTheProgramsOwn) {
  const std::string fallback = folder_ + "/tmp/corvel-" + std::to_string(::getuid());
  struct Case {
    const char* what;
    std::function<void(const std::string& runtime)> prepare;
    bool runtime_set;
    std::string expected;  // a folder, or the error
  };
  const std::string runtime = folder_ + "/run";
  const Case cases[] = {
      {"a private runtime folder", [](auto& dir) { fs::create_directory(dir), ::chmod(dir.c_str(), 0700); }, true,
       runtime},
      {"no runtime folder", [](auto&) {}, false, fallback},
      {"a runtime folder open to others", [](auto& dir) { fs::create_directory(dir), ::chmod(dir.c_str(), 0755); },
       true, fallback},
      {"a file for a runtime folder", [](auto& dir) { std::fclose(std::fopen(dir.c_str(), "w")); }, true, fallback},
      {"an own folder open to others",
       [&](auto&) { fs::create_directories(fallback), ::chmod(fallback.c_str(), 0777); }, false,
       fallback + " is open to other users"},
      {"a link in place of the own folder",
       [&](auto& dir) {
         fs::create_directory(dir), ::chmod(dir.c_str(), 0700);
         fs::create_directories(folder_ + "/tmp");
         fs::create_directory_symlink(dir, fallback);
       },
       false, fallback + " is not a folder"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    fs::remove_all(runtime);
    fs::remove_all(folder_ + "/tmp");
    fs::create_directory(folder_ + "/tmp");
    test.prepare(runtime);
    XdgEnvironment environment;
    environment.variables["TMPDIR"] = folder_ + "/tmp";
    if (test.runtime_set) {
      environment.variables["XDG_RUNTIME_DIR"] = runtime;
    }
    const auto chosen = private_runtime_folder(XdgFolders(environment));
    EXPECT_EQ(chosen ? *chosen : chosen.error(), test.expected);
    if (chosen && *chosen == fallback) {
      struct stat status {};
      ASSERT_EQ(::lstat(fallback.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
  }
}

}  // namespace
}  // namespace corvel::shell::gtk
