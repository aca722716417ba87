// NamedThread: the name and the stack the platform really gives the thread,
// and the error when it cannot make one.

#include <gtest/gtest.h>

#include "app/thread.hpp"
#include "thread_stack_size.hpp"

namespace corvel::app {
namespace {

struct SeenByThread {
  std::string name;
  std::size_t stack_size = 0;
};

SeenByThread run_on_named_thread(std::string name, std::size_t stack_size) {
  SeenByThread seen;
  auto thread = NamedThread::start(std::move(name), stack_size, [&seen] {
    seen.name = current_thread_name();
    seen.stack_size = testing_support::current_thread_stack_size();
  });
  EXPECT_TRUE(thread) << thread.error().debug_description();
  if (thread) {
    thread->join();
  }
  return seen;
}

TEST(NamedThread, ReservesTheStackSizeItWasGiven) {
  constexpr std::size_t eight_mib = std::size_t{8} * 1024 * 1024;
  EXPECT_EQ(run_on_named_thread("generated context creation", eight_mib).stack_size, eight_mib);
}

TEST(NamedThread, CarriesItsNameAsFarAsThePlatformKeepsIt) {
  const std::string name = run_on_named_thread("generated context creation", 1 << 20).name;
  EXPECT_EQ(name,
            testing_support::platform_keeps_whole_thread_names ? "generated context creation" : "generated conte");
}

TEST(NamedThread, ReportsTheSystemErrorWhenNoThreadCanBeMade) {
  // More address space than the machine has.
  const auto thread = NamedThread::start("too big", std::size_t{1} << 62, [] {});
  ASSERT_FALSE(thread);
  EXPECT_NE(thread.error().code, 0);
  EXPECT_FALSE(thread.error().message.empty());
  EXPECT_EQ(thread.error().debug_description(),
            "os error " + std::to_string(thread.error().code) + " (" + thread.error().message + ")");
}

TEST(NamedThread, BodyRunsOnceAndDestructionWaitsForIt) {
  int runs = 0;
  {
    auto thread = NamedThread::start("counter", 1 << 20, [&runs] { ++runs; });
    ASSERT_TRUE(thread);
  }
  EXPECT_EQ(runs, 1);
}

TEST(TruncateUtf8, NeverCutsACharacter) {
  EXPECT_EQ(truncate_utf8("generated context creation", 15), "generated conte");
  EXPECT_EQ(truncate_utf8("short", 15), "short");
  // "ü" is two bytes; a cut through it drops the whole character.
  EXPECT_EQ(truncate_utf8("abcdefghijklmn\xc3\xbc", 15), "abcdefghijklmn");
  EXPECT_EQ(truncate_utf8("abcdefghijklm\xc3\xbc", 15), "abcdefghijklm\xc3\xbc");
}

}  // namespace
}  // namespace corvel::app
