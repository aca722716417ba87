#include "app/linux/machine_id_file.hpp"

#include <vector>

#include "corvel/files.hpp"
#include "corvel/product.hpp"

namespace corvel::app {

namespace {

// A machine-id file holds 33 bytes; anything beyond this is no identifier.
constexpr std::uint64_t max_machine_id_file_bytes = std::uint64_t{16} * 1024 * 1024;

}  // namespace

MachineIdResult read_machine_id_file(const std::filesystem::path& path) {
  // Only a regular file counts: a folder or a device in its place (which
  // would open and then fail or never end) is a failed read like a missing
  // file, never an exception out of the page-load hook.
  const auto bytes = files::read_file(path.string(), max_machine_id_file_bytes);
  if (!bytes) {
    return std::unexpected(MachineIdError{
        bytes.error().failure == files::ReadFailure::not_found ? hresult_file_not_found : hresult_invalid_data});
  }
  return machine_id_from_file_data(std::as_bytes(std::span{*bytes}));
}

MachineIdResult install_id_from_machine_id_file(const std::filesystem::path& path) {
  const auto machine_id = read_machine_id_file(path);
  if (!machine_id) return machine_id;
  return app_specific_id(*machine_id, product::install_id_app_id);
}

MachineIdResult read_machine_guid() {
  // systemd's file first; older systems keep only D-Bus's copy.
  auto id = install_id_from_machine_id_file("/etc/machine-id");
  if (!id) id = install_id_from_machine_id_file("/var/lib/dbus/machine-id");
  return id;
}

}  // namespace corvel::app
