#include "machine_id_file.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

namespace corvel::app {

MachineIdResult read_machine_id_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int error = errno;
    return std::unexpected(MachineIdError{
        error == ENOENT || error == ENOTDIR ? hresult_file_not_found : hresult_from_win32(static_cast<std::uint32_t>(error))});
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::unexpected(MachineIdError{hresult_invalid_data});
  return machine_id_from_file_data(std::as_bytes(std::span{bytes}));
}

MachineIdResult read_machine_guid() {
  // systemd's file first; older systems keep only D-Bus's copy.
  auto id = read_machine_id_file("/etc/machine-id");
  if (!id) id = read_machine_id_file("/var/lib/dbus/machine-id");
  return id;
}

}  // namespace corvel::app
