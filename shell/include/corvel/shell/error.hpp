#pragma once
// The error the shell hands back to its caller: what failed, in words.

#include <string>

namespace corvel::shell {

struct ShellError {
  std::string message;

  friend bool operator==(const ShellError&, const ShellError&) = default;
};

}  // namespace corvel::shell
