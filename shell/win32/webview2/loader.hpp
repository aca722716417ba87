#pragma once
// Our replacement for Microsoft's static WebView2 loader: applies the
// overrides, finds a runtime, loads its client DLL and asks it for an
// environment. The environment (or the failure) arrives in the handler.

#include <windows.h>

#include <expected>
#include <string>

#include "win32/webview2/com_ptr.hpp"
#include "win32/webview2/environment.hpp"
#include "win32/webview2/loader_settings.hpp"
#include "win32/webview2/runtime_search.hpp"

namespace corvel::shell::win32::webview2 {

// Our reference to the loaded client DLL. The loader pins the DLL as well, so
// it stays loaded to the end of the process whatever happens to this.
class RuntimeLibrary {
 public:
  explicit RuntimeLibrary(HMODULE module) : module_(module) {}
  RuntimeLibrary(RuntimeLibrary&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
  RuntimeLibrary& operator=(RuntimeLibrary&& other) noexcept {
    std::swap(module_, other.module_);
    return *this;
  }
  RuntimeLibrary(const RuntimeLibrary&) = delete;
  // One more hold on the same DLL, for another owner of objects it made.
  RuntimeLibrary another_reference() const {
    HMODULE again = nullptr;
    if (module_) {
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(module_), &again);
    }
    return RuntimeLibrary(again);
  }
  RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;
  ~RuntimeLibrary() {
    if (module_) FreeLibrary(module_);
  }

 private:
  HMODULE module_ = nullptr;
};

struct StartedEnvironment {
  RuntimeLibrary library;
  RuntimeChoice runtime;
};

// Starts creating an environment for the host's settings. On success the
// handler will be called with the environment or the runtime's error; on
// failure (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is no usable
// runtime) it will not be called.
std::expected<StartedEnvironment, HRESULT> start_environment(
    const LoaderSettings& host, const LoaderSystem& system,
    const ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>& handler);

}  // namespace corvel::shell::win32::webview2
