#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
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

ReadError system_error(int code) { return {ReadFailure::unreadable, 0, std::system_category().message(code)}; }

ReadError open_error(int code) {
  if (code == ENOENT || code == ENOTDIR) return {ReadFailure::not_found};
  if (code == ENXIO) return {ReadFailure::not_a_file};  // a socket, or a device without its driver
  return system_error(code);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, ReadError> read_file(std::string_view utf8_path, std::uint64_t max_bytes) {
  const std::string path{utf8_path};
  // Looked at first, so that what is plainly no regular file is never
  // opened: opening some devices does something (a tape rewinds, a modem
  // line rises).
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) return std::unexpected(open_error(errno));
  if (!S_ISREG(facts.st_mode)) return std::unexpected(ReadError{ReadFailure::not_a_file});

  // Something else may stand there by now. Without O_NONBLOCK, opening a
  // FIFO waits for a writer and a terminal device for its carrier; without
  // O_NOCTTY a terminal would become the process's. What was opened is
  // checked again, and only that is read.
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return std::unexpected(open_error(errno));
  if (fstat(file.get(), &facts) != 0) return std::unexpected(system_error(errno));
  if (!S_ISREG(facts.st_mode)) return std::unexpected(ReadError{ReadFailure::not_a_file});
  const auto size = static_cast<std::uint64_t>(facts.st_size);
  if (size > max_bytes) return std::unexpected(ReadError{ReadFailure::too_large, size});

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(system_error(errno));
    if (got == 0) return std::unexpected(ReadError{ReadFailure::unreadable, 0, "the file shrank while it was read"});
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::expected<void, std::string> replace_file(std::string_view utf8_path, std::string_view bytes) {
  const std::string path{utf8_path};
  const std::string temporary = path + ".partial-" + std::to_string(getpid());
  const auto failed = [&](const char* step) {
    const std::string reason = std::string{step} + " " + temporary + ": " + std::system_category().message(errno);
    unlink(temporary.c_str());
    return std::unexpected(reason);
  };
  {
    const FileDescriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600));
    if (file.get() < 0) return failed("cannot create");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = write(file.get(), bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return failed("cannot write");
      done += static_cast<std::size_t>(put);
    }
    // On the disk before the name moves: after a crash the name holds the
    // old content or the whole new one.
    if (fsync(file.get()) != 0) return failed("cannot flush");
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) return failed("cannot rename");
  return {};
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
