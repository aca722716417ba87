#pragma once
// Files for the module service tests: repository files by their path in the
// repository, and a scratch folder that goes with the test.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::shell::testing {

// A repository file's path as this build's programs open it: under Wine the
// build machine's root is drive Z:.
std::string repository_file(std::string_view relative);

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void write_text(const std::filesystem::path& path, std::string_view text);

// UTF-8 text of a path, as pages write paths.
std::string utf8(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with the
// object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace corvel::shell::testing
