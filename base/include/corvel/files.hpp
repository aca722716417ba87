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
  not_a_file,  // a folder, a FIFO, a device, ...
  not_local,   // a network share or a device namespace (Windows); never opened
  too_large,   // above the caller's limit; `size` says how large
  unreadable,  // anything else; `reason` is the system's text, when it gave one
};

struct ReadError {
  ReadFailure failure;
  std::uint64_t size = 0;
  std::string reason{};
};

// The whole content of the regular file at `utf8_path` (valid UTF-8, no NUL),
// when it holds at most `max_bytes`. Only a regular file is read, and the
// check is made on the opened file, so a FIFO or a device put in its place
// meanwhile is refused rather than read; the open itself cannot wait for a
// FIFO's writer. On Windows a path of a network share or a device namespace
// is refused before anything is opened (see is_remote_or_device_path).
std::expected<std::vector<std::uint8_t>, ReadError> read_file(std::string_view utf8_path, std::uint64_t max_bytes);

// Whether Windows path text names a network share or a device namespace
// rather than a file on a local drive: two separators first ("\\server\share",
// "//server/share", "\\?\", "\\.\", in any mix of "/" and "\"), or the NT
// prefix "\??\". Opening such a path may reach out to a server with the
// user's credentials. Pure text; usable on every build.
bool is_remote_or_device_path(std::string_view windows_path);

// Writes `bytes` as the whole content of the file at `utf8_path`, replacing
// it in one step: the bytes go to a temporary file beside it, reach the disk,
// and only then take the name. A reader sees the old content or the new,
// never a part; a failure leaves the old file as it was. The error is the
// system's text.
std::expected<void, std::string> replace_file(std::string_view utf8_path, std::string_view bytes);

// The process's current folder, as UTF-8; none when the system cannot say.
std::optional<std::string> current_directory();

}  // namespace corvel::files
