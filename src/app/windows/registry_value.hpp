#pragma once
#include <windows.h>

#include <string>

#include "app/machine_id.hpp"

namespace corvel::app {

// Reads one text value of the registry and converts it as the machine
// identifier is converted. The key is opened with KEY_READ and no registry
// view flag, and closed again on every path.
MachineIdResult read_registry_text(HKEY hive, const std::wstring& key_path, const std::wstring& value_name);

}  // namespace corvel::app
