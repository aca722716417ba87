#pragma once
#include <filesystem>

#include "app/machine_id.hpp"

namespace corvel::app {

// Reads and converts one machine-id file: its text, trimmed. A missing file
// is ERROR_FILE_NOT_FOUND; anything else that is not a readable regular file
// is ERROR_INVALID_DATA.
MachineIdResult read_machine_id_file(const std::filesystem::path& path);

// The installId from one machine-id file: app_specific_id of its text under
// the product's application id. Fails as read_machine_id_file does, and with
// ERROR_INVALID_DATA when the text is no machine id.
MachineIdResult install_id_from_machine_id_file(const std::filesystem::path& path);

}  // namespace corvel::app
