// With CORVEL_E2E_MACHINE_ID_FILE set, the machine identifier is read from
// that file instead of the system's, through the same reader and derivation.

#include "device_script_override.hpp"

#include <cstdlib>

#include "app/device_identity.hpp"
#include "app/linux/machine_id_file.hpp"

namespace corvel::e2e {

std::optional<std::string> device_script_override() {
  const char* file = std::getenv("CORVEL_E2E_MACHINE_ID_FILE");
  if (file == nullptr) return std::nullopt;
  using namespace corvel::app;
  const auto install_id = install_id_from_machine_id_file(file);
  return device_script_for_json(to_json(make_device_identity(install_id, target_device_constants())));
}

}  // namespace corvel::e2e
