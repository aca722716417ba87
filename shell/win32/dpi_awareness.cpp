#include "win32/dpi_awareness.hpp"

#include "win32/system_library.hpp"

namespace corvel::shell::win32 {
namespace {

constexpr int process_per_monitor_dpi_aware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE

}  // namespace

DpiAwareness set_process_dpi_awareness(const DpiFunctions& functions) {
  if (functions.set_process_dpi_awareness_context) {
    if (functions.set_process_dpi_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
      return DpiAwareness::per_monitor_v2;
    }
    if (functions.set_process_dpi_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
      return DpiAwareness::per_monitor;
    }
    return DpiAwareness::unchanged;
  }
  if (functions.set_process_dpi_awareness) {
    return SUCCEEDED(functions.set_process_dpi_awareness(process_per_monitor_dpi_aware))
               ? DpiAwareness::shcore_per_monitor
               : DpiAwareness::unchanged;
  }
  if (functions.set_process_dpi_aware) {
    return functions.set_process_dpi_aware() ? DpiAwareness::system : DpiAwareness::unchanged;
  }
  return DpiAwareness::unchanged;
}

DpiAwareness set_process_dpi_awareness() {
  const SystemLibrary user32(L"user32.dll");
  const SystemLibrary shcore(L"shcore.dll");  // Windows 8.1 and later
  DpiFunctions functions;
  if (auto* f = user32.find<BOOL WINAPI(DPI_AWARENESS_CONTEXT)>("SetProcessDpiAwarenessContext")) {
    functions.set_process_dpi_awareness_context = f;
  }
  if (auto* f = shcore.find<HRESULT WINAPI(int)>("SetProcessDpiAwareness")) functions.set_process_dpi_awareness = f;
  if (auto* f = user32.find<BOOL WINAPI()>("SetProcessDPIAware")) functions.set_process_dpi_aware = f;
  return set_process_dpi_awareness(functions);
}

}  // namespace corvel::shell::win32
