#include "corvel/expected.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvel {
namespace {

using Text = std::expected<std::string, std::string>;
using Number = std::expected<int, std::string>;
using Done = std::expected<void, std::string>;

// The first failure in argument order wins, whatever its value type; all
// successes give nothing.
TEST(FirstFailure, PassesOnTheFirstErrorInOrder) {
  const Text text = "t";
  const Number number = 4;
  const Done done;
  const Number bad_number = std::unexpected(std::string{"bad number"});
  const Done not_done = std::unexpected(std::string{"not done"});

  EXPECT_FALSE(first_failure(text, number, done).has_value());
  EXPECT_EQ(first_failure(bad_number)->error(), "bad number");
  EXPECT_EQ(first_failure(text, not_done, bad_number)->error(), "not done");
  EXPECT_EQ(first_failure(bad_number, not_done)->error(), "bad number");

  // What a command returns: the error as its own result.
  const auto answer = [&]() -> Number {
    if (auto failed = first_failure(text, not_done)) {
      return *failed;
    }
    return 1;
  }();
  EXPECT_EQ(answer.error(), "not done");
}

}  // namespace
}  // namespace corvel
