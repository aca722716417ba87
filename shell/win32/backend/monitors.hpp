#pragma once
// The system's monitors as the core sees them: logical pixels, each monitor
// measured at its own scale.

#include <windows.h>

#include <optional>
#include <vector>

#include "win32/backend/display.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::win32 {

std::optional<backend::MonitorInfo> describe_monitor(HMONITOR monitor, const Display& display);
std::vector<backend::MonitorInfo> all_monitors(const Display& display);
HMONITOR primary_monitor_handle();

}  // namespace corvel::shell::win32
