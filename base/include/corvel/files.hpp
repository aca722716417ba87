#pragma once
// The few file-system calls the shell makes, over UTF-8 path text: the
// platform's own calls underneath (UTF-16 names on Windows), so that nothing
// pulls in the C++ library's locale machinery with path conversions.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::files {

enum class ReadFailure : std::uint8_t {
  not_found,   // no such file or folder
  not_a_file,  // a folder, a device, ...
  too_large,   // above the caller's limit; `size` says how large
  unreadable,  // anything else; `reason` is the system's text, when it gave one
};

struct ReadError {
  ReadFailure failure;
  std::uint64_t size = 0;
  std::string reason;
};

// The whole content of the regular file at `utf8_path` (valid UTF-8, no NUL),
// when it holds at most `max_bytes`.
std::expected<std::vector<std::uint8_t>, ReadError> read_file(std::string_view utf8_path, std::uint64_t max_bytes);

// The process's current folder, as UTF-8; none when the system cannot say.
std::optional<std::string> current_directory();

}  // namespace corvel::files
