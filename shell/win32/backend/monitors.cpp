/*
 * Converts Win32 monitor records into the core's MonitorInfo, turning physical rectangles into
 * logical pixels at each monitor's own DPI. all_monitors collects every monitor through
 * EnumDisplayMonitors and describe_monitor, and leaves out any monitor that cannot be described.
 */
#include "win32/backend/monitors.hpp"

#include "win32/backend/wide_text.hpp"

namespace corvel::shell::win32 {

std::optional<backend::MonitorInfo> describe_monitor(HMONITOR monitor, const Display& display) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  // A null handle or a failed query gives no description instead of zeros.
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  const UINT dpi = display.monitor_dpi(monitor);
  // Origins and extents are both converted at this monitor's DPI, not the caller's window DPI.
  const auto position = [dpi](LONG x, LONG y) {
    return LogicalPosition{to_logical(static_cast<int>(x), dpi), to_logical(static_cast<int>(y), dpi)};
  };
  const auto size = [dpi](const RECT& rect) {
    return LogicalSize{to_logical(static_cast<int>(rect.right - rect.left), dpi),
                       to_logical(static_cast<int>(rect.bottom - rect.top), dpi)};
  };
  backend::MonitorInfo result;
  result.name = to_utf8(info.szDevice);
  result.position = position(info.rcMonitor.left, info.rcMonitor.top);
  result.size = size(info.rcMonitor);
  result.work_area_position = position(info.rcWork.left, info.rcWork.top);
  result.work_area_size = size(info.rcWork);
  result.scale_factor = scale_factor(dpi);
  return result;
}

std::vector<backend::MonitorInfo> all_monitors(const Display& display) {
  struct Collect {
    const Display* display;
    std::vector<backend::MonitorInfo> monitors;
  } collect{&display, {}};
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
        auto* into = reinterpret_cast<Collect*>(data);
        if (auto info = describe_monitor(monitor, *into->display)) into->monitors.push_back(std::move(*info));
        // TRUE continues the enumeration past a monitor that could not be described.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&collect));
  return std::move(collect.monitors);
}

// The primary monitor's top-left corner is (0,0), and MONITOR_DEFAULTTOPRIMARY falls back to that
// monitor anyway.
HMONITOR primary_monitor_handle() { return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY); }

}  // namespace corvel::shell::win32
