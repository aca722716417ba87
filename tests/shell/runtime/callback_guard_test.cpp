// Handlers connected through connect_signal: what one throws stays at the
// boundary, the signal's other handlers still run, the caller gets the
// result of a handler that did nothing, and the failure is said.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "gtk/gobject_ref.hpp"

namespace corvel::shell::gtk {
namespace {

// What the failing handler throws, for the case being run.
void (*thrower)() = nullptr;

TEST(CallbackGuard, AThrowingHandlerStopsAtTheBoundaryAndTheOthersRun) {
  struct Case {
    const char* name;
    void (*throw_it)();
    const char* said;
  };
  const Case cases[] = {
      {"a standard exception", [] { throw std::runtime_error("the handler failed"); }, "the handler failed"},
      {"something else", [] { throw 42; }, "an unknown error"},
  };
  for (const auto& [name, throw_it, said] : cases) {
    SCOPED_TRACE(name);
    thrower = throw_it;
    const auto cancellable = GObjectRef<GCancellable>::adopt(g_cancellable_new());
    int after_the_failure = 0;
    const SignalConnection failing = connect_signal(
        cancellable.get(), "cancelled", [](GCancellable*, gpointer) { thrower(); }, nullptr);
    const SignalConnection counting = connect_signal(
        cancellable.get(), "cancelled", [](GCancellable*, gpointer data) { ++*static_cast<int*>(data); },
        &after_the_failure);
    testing::internal::CaptureStderr();
    g_cancellable_cancel(cancellable.get());
    const std::string stderr_text = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g_cancellable_is_cancelled(cancellable.get()));
    EXPECT_EQ(after_the_failure, 1);
    EXPECT_NE(stderr_text.find(said), std::string::npos) << stderr_text;
  }
}

gboolean throws_for_a_result(int) { throw std::runtime_error("no result"); }
gboolean answers(int value) { return value > 0 ? TRUE : FALSE; }

TEST(CallbackGuard, AFailedHandlerGivesTheEmptyResultAndTheNextTaskRuns) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(guarded<throws_for_a_result>(1), FALSE);
  EXPECT_EQ(guarded<answers>(1), TRUE);
  int run = 0;
  run_guarded([] { throw std::runtime_error("one task failed"); });
  run_guarded([&run] { ++run; });
  EXPECT_EQ(run, 1);
  const std::string stderr_text = testing::internal::GetCapturedStderr();
  EXPECT_NE(stderr_text.find("no result"), std::string::npos);
  EXPECT_NE(stderr_text.find("one task failed"), std::string::npos);
}

}  // namespace
}  // namespace corvel::shell::gtk
