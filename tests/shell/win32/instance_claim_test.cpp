// One process per profile on Windows, within one process: a later claim of
// the same name finds the holder's window and hands over to it (the send
// reaches a window of the same thread directly).

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../runtime/instance_claim_cases.hpp"
#include "win32/backend/instance_claim.hpp"

namespace corvel::shell::win32 {
namespace {

std::string unique_name(const char* what) {
  return std::string{"corvel-test-"} + what + "-" + std::to_string(GetCurrentProcessId());
}

TEST(InstanceClaim, ALaterStartHandsOverToTheHolderUntilTheHolderEnds) {
  testing::expect_hand_over_until_the_holder_ends(
      claim_instance, [](auto claim) { return claim(); }, unique_name("hand-over"), unique_name("other"));
}

TEST(InstanceClaim, AHolderWithoutAWindowIsAnErrorAfterAFewAttempts) {
  // The mutex alone, as a holder caught between the two would have it for good.
  const std::string name = unique_name("windowless");
  const std::wstring mutex_name = L"Local\\" + std::wstring(name.begin(), name.end());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name.c_str());
  ASSERT_NE(mutex, nullptr);

  const auto outcome = claim_instance(name, [] {});
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "the running instance has no window to hand over to");
  CloseHandle(mutex);
}

}  // namespace
}  // namespace corvel::shell::win32
