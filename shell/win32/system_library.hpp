#pragma once
// A DLL of the system folder, loaded for as long as the object lives, and
// functions looked up in it by name.

#include <windows.h>

#include <string>

namespace corvel::shell::win32 {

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

  // The function, or null when the library or the name is missing.
  template <class Function>
  Function* find(const char* name) const {
    if (!module_) return nullptr;
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

}  // namespace corvel::shell::win32
