// run's start-up failures, each in a child process: the exit code 101 and
// what standard error says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "app/run.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::backend {

// This test has no window system: the shell cannot build the application.
std::expected<std::unique_ptr<Backend>, std::string> make_platform_backend() {
  // Always fails, so any run below that reaches the shell ends with this message.
  return std::unexpected(std::string{"no window system in this test"});
}

}  // namespace corvel::shell::backend

namespace corvel::app {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

class RunFailure : public ::testing::Test {
 protected:
  // The threadsafe style runs each death test in a freshly started copy of the test binary rather
  // than a fork of this process, which matters because run_with starts threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // The program's parts with a context that always builds.
  static RunParts parts() { return production_run_parts({.app_url = "https://app.example.test/"}); }
};

TEST_F(RunFailure, NoContextCreationThread) {
  auto failing = parts();
  // Every thread start fails; the expected text shows run_with reporting it on thread 'main',
  // naming the 8MiB stack it asked for and rendering the error as "os error <code> (<message>)".
  failing.start_thread = [](std::string, std::size_t, NamedThread::Body) -> std::expected<NamedThread, SystemError> {
    return std::unexpected(SystemError{11, "Resource temporarily unavailable"});
  };
  EXPECT_EXIT(run_with(std::move(failing)), ExitedWithCode(101),
              HasSubstr("thread 'main' failed: unable to create thread with 8MiB stack: "
                        "os error 11 (Resource temporarily unavailable)\n"));
}

TEST_F(RunFailure, ContextCreationFailsOnItsThread) {
  auto failing = parts();
  // The throw happens on the context-creation thread, so the report names that thread and adds a
  // second line saying the generated context failed during its creation.
  failing.build_context = [](shell::AssetSet) -> shell::AppContext {
    throw ContextCreationError("invalid production web application URL \"not-a-url\"");
  };
  EXPECT_EXIT(run_with(std::move(failing)), ExitedWithCode(101),
              HasSubstr("thread 'generated context creation' failed: "
                        "invalid production web application URL \"not-a-url\"\n"
                        "the generated application context failed during its creation\n"));
}

// With the real thread and context the run gets as far as the shell, where make_platform_backend
// above fails.
TEST_F(RunFailure, TheShellCannotBuildTheApplication) {
  EXPECT_EXIT(run_with(parts()), ExitedWithCode(101),
              HasSubstr("thread 'main' failed: running the application failed: no window system in this test\n"));
}

TEST_F(RunFailure, TheContextIsBuiltOnItsOwnThreadBeforeTheShellRuns) {
  auto traced = parts();
  // Wraps the real NamedThread::start to print the name and stack requested; 8388608 is 8 * 1024 *
  // 1024, the same 8MiB as in the failure message.
  traced.start_thread = [](std::string name, std::size_t stack_size, NamedThread::Body body) {
    std::fprintf(stderr, "start '%s' with %zu bytes\n", name.c_str(), stack_size);
    return NamedThread::start(std::move(name), stack_size, std::move(body));
  };
  // Moves the original builder into the capture, prints the thread it is running on, then
  // delegates; the exit code 101 still comes from the shell failing afterwards.
  traced.build_context = [build = std::move(traced.build_context)](shell::AssetSet assets) {
    std::fprintf(stderr, "built on '%s'\n", current_thread_name().c_str());
    return build(assets);
  };
  // Linux keeps the first 15 bytes of the name.
  EXPECT_EXIT(run_with(std::move(traced)), ExitedWithCode(101),
              HasSubstr("start 'generated context creation' with 8388608 bytes\n"
                        "built on 'generated conte"));
}

}  // namespace
}  // namespace corvel::app
