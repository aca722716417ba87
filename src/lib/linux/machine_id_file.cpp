#include "machine_id_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace corvel::app {

namespace {

// A machine-id file holds 33 bytes; anything beyond this is no identifier
// (a device such as /dev/zero mounted in its place would never end).
constexpr std::size_t max_machine_id_file_bytes = std::size_t{16} * 1024 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

MachineIdError error_from_errno(int error) {
  if (error == ENOENT || error == ENOTDIR) return {hresult_file_not_found};
  return {hresult_from_win32(static_cast<std::uint32_t>(error))};
}

}  // namespace

MachineIdResult read_machine_id_file(const std::filesystem::path& path) {
  // Plain reads: a read error (a folder in the file's place, an I/O error)
  // is a failed read like any other, never an exception.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(error_from_errno(errno));
  std::vector<std::byte> bytes;
  std::byte chunk[4096];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(error_from_errno(errno));
    }
    if (count == 0) break;
    if (bytes.size() + static_cast<std::size_t>(count) > max_machine_id_file_bytes) {
      return std::unexpected(MachineIdError{hresult_invalid_data});
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  return machine_id_from_file_data(bytes);
}

MachineIdResult read_machine_guid() {
  // systemd's file first; older systems keep only D-Bus's copy.
  auto id = read_machine_id_file("/etc/machine-id");
  if (!id) id = read_machine_id_file("/var/lib/dbus/machine-id");
  return id;
}

}  // namespace corvel::app
