#pragma once
// Per-monitor DPI awareness, set by code once per process before the first
// window exists (the manifest declares none).

#include <windows.h>

#include <functional>

namespace corvel::shell::win32 {

enum class DpiAwareness {
  per_monitor_v2,      // SetProcessDpiAwarenessContext(PER_MONITOR_AWARE_V2)
  per_monitor,         // SetProcessDpiAwarenessContext(PER_MONITOR_AWARE)
  shcore_per_monitor,  // SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE)
  system,              // SetProcessDPIAware
  unchanged,           // none of them is there or works (or the awareness was set before)
};

// The three system functions, each empty when the system lacks it.
struct DpiFunctions {
  std::function<BOOL(DPI_AWARENESS_CONTEXT)> set_process_dpi_awareness_context;  // user32, Windows 10 1703+
  std::function<HRESULT(int)> set_process_dpi_awareness;                         // shcore, Windows 8.1+
  std::function<BOOL()> set_process_dpi_aware;                                   // user32, Vista+
};

// Tries the functions in order: the context function with per-monitor v2,
// then with per-monitor v1; only when the context function does not exist,
// the shcore function with per-monitor awareness; only when that does not
// exist either, the legacy system-aware call.
DpiAwareness set_process_dpi_awareness(const DpiFunctions& functions);

// Looks the three functions up by name and applies them.
DpiAwareness set_process_dpi_awareness();

}  // namespace corvel::shell::win32
