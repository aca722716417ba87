#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "corvel/files.hpp"

namespace corvel::files {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

ReadError system_error(int code) {
  return {ReadFailure::unreadable, 0, std::system_category().message(code)};
}

}  // namespace

std::expected<std::vector<std::uint8_t>, ReadError> read_file(std::string_view utf8_path, std::uint64_t max_bytes) {
  const std::string path{utf8_path};
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::unexpected(ReadError{ReadFailure::not_found});
    return std::unexpected(system_error(errno));
  }
  if (!S_ISREG(facts.st_mode)) return std::unexpected(ReadError{ReadFailure::not_a_file});
  const auto size = static_cast<std::uint64_t>(facts.st_size);
  if (size > max_bytes) return std::unexpected(ReadError{ReadFailure::too_large, size});

  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(system_error(errno));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(system_error(errno));
    if (got == 0) return std::unexpected(ReadError{ReadFailure::unreadable});  // it shrank meanwhile
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::optional<std::string> current_directory() {
  std::string folder(256, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE || folder.size() > (1u << 20)) return std::nullopt;
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace corvel::files
