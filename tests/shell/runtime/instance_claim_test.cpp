// One process per profile on Linux: the claim's socket between a holder and
// later starts, run here within one process (the later start on a thread of
// its own while the holder's GLib loop answers).

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "gtk/instance_claim.hpp"
#include "instance_claim_cases.hpp"

namespace corvel::shell::gtk {
namespace {

using namespace std::chrono_literals;

// A name of this test process's own, so that parallel runs do not meet.
std::string unique_name(const char* what) {
  return std::string{"corvel-test-"} + what + "-" + std::to_string(::getpid());
}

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

TEST(InstanceClaim, ALaterStartHandsOverToTheHolderUntilTheHolderEnds) {
  testing::expect_hand_over_until_the_holder_ends(claim_instance, on_another_thread, unique_name("hand-over"),
                                                  unique_name("other"));
}

TEST(InstanceClaim, AHolderThatRefusesConnectionsIsAnErrorAfterAFewAttempts) {
  // Bound in the claim's place but never listening, as a holder caught
  // between the two would be for good.
  const std::string name = unique_name("refusing");
  const std::string full = name + ".uid-" + std::to_string(::getuid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, full.data(), full.size());
  const int squatter = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&address),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + full.size())),
            0);

  const auto outcome = claim_instance(name, [] {});
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "the running instance refuses connections");
  ::close(squatter);
}

}  // namespace
}  // namespace corvel::shell::gtk
