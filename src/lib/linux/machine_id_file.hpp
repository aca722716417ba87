#pragma once
#include <filesystem>

#include "machine_id.hpp"

namespace corvel::app {

// Reads and converts one machine-id file. A missing file is
// ERROR_FILE_NOT_FOUND; any other read error keeps its errno as the code.
MachineIdResult read_machine_id_file(const std::filesystem::path& path);

}  // namespace corvel::app
