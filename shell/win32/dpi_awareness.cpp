#include "dpi_awareness.hpp"

#include <string>

namespace corvel::shell::win32 {
namespace {

constexpr int process_per_monitor_dpi_aware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE

// A DLL from the system folder, released again at the end: the awareness
// stays with the process.
class SystemLibrary {
 public:
  explicit SystemLibrary(const wchar_t* name) : module_(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    // Windows 7 without its loader update does not know the flag.
    if (!module_ && GetLastError() == ERROR_INVALID_PARAMETER) {
      wchar_t folder[MAX_PATH];
      const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
      if (length > 0 && length < MAX_PATH) module_ = LoadLibraryW((std::wstring(folder) + L"\\" + name).c_str());
    }
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;
  ~SystemLibrary() {
    if (module_) FreeLibrary(module_);
  }
  template <class Function>
  Function* find(const char* name) const {
    if (!module_) return nullptr;
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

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
