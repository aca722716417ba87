/*
 * Implements LoaderSystem over Win32: the process environment, the registry, the module path and
 * file version resources. Each registry read opens its key for that read only through read_value,
 * which sizes the value and then reads its bytes. The typed accessors then check the type and
 * convert those bytes. Win32 failures come back as absent values or empty strings, never as
 * errors.
 */
#include "win32/webview2/windows_loader_system.hpp"

#include <windows.h>
#include <shobjidl.h>
#include <winver.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "win32/webview2/runtime_version.hpp"

namespace corvel::shell::win32::webview2 {
namespace {

// Owns one open key for the length of a read and closes it in its destructor. Copying is deleted,
// so the handle is closed exactly once. A failed open leaves key_ null, and get() reports that to
// the caller.
class RegistryKey {
 public:
  RegistryKey(HKEY root, const std::wstring& path, REGSAM access) {
    if (RegOpenKeyExW(root, path.c_str(), 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

HKEY hive_of(RegistryRoot root) { return root == RegistryRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

REGSAM read_access(RegistryView view) {
  // KEY_WOW64_32KEY selects the 32-bit view on 64-bit Windows. The native view passes no flag, so
  // it reads the process's own view.
  return KEY_QUERY_VALUE | (view == RegistryView::wow64_32 ? KEY_WOW64_32KEY : 0);
}

struct RawValue {
  DWORD type;
  std::vector<BYTE> bytes;
};

// A value's type and bytes; nothing when the key or the value is missing.
std::optional<RawValue> read_value(RegistryRoot root, RegistryView view, const std::wstring& key,
                                   const std::wstring& name) {
  const RegistryKey opened(hive_of(root), key, read_access(view));
  if (!opened.get()) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  RawValue raw{type, std::vector<BYTE>(size)};
  DWORD read = size;
  if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &raw.type, raw.bytes.data(), &read) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // If the value shrank between the two queries, the surplus bytes are dropped. If it grew, the
  // second query fails and the read yields nothing.
  raw.bytes.resize(std::min(read, size));
  return raw;
}

// Frees what a shell function allocated with CoTaskMemAlloc.
struct TaskMemory {
  PWSTR text = nullptr;
  ~TaskMemory() { CoTaskMemFree(text); }
};

// Starts at MAX_PATH characters and doubles the buffer while the returned length fills it, because
// a truncated name comes back with the full buffer size. A failed call gives an empty string.
std::wstring module_path() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::optional<std::wstring> WindowsLoaderSystem::environment_variable(const std::wstring& name) const {
  std::wstring value(64, L'\0');
  while (true) {
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::nullopt;  // unset or empty
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    // For a 100-character value, the 64-wide buffer gets back 101 and is grown to 101. The next
    // call then returns 100, which ends the loop.
    value.resize(length);  // the size needed, terminating NUL included
  }
}

std::optional<std::wstring> WindowsLoaderSystem::registry_text(RegistryRoot root, RegistryView view,
                                                               const std::wstring& key,
                                                               const std::wstring& value) const {
  const auto raw = read_value(root, view, key, value);
  if (!raw || raw->type != REG_SZ) return std::nullopt;
  // Integer division drops an odd trailing byte. Stored NULs are stripped below, so "abc\0" gives
  // "abc".
  std::wstring text(raw->bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), raw->bytes.data(), text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

std::optional<std::uint32_t> WindowsLoaderSystem::registry_number(RegistryRoot root, RegistryView view,
                                                                  const std::wstring& key,
                                                                  const std::wstring& value) const {
  const auto raw = read_value(root, view, key, value);
  if (!raw || raw->type != REG_DWORD || raw->bytes.size() != sizeof(DWORD)) return std::nullopt;
  DWORD number = 0;
  std::memcpy(&number, raw->bytes.data(), sizeof number);
  return number;
}

std::vector<std::wstring> WindowsLoaderSystem::application_ids() const {
  std::vector<std::wstring> ids;
  TaskMemory model_id;
  // The explicit ID counts only on S_OK with a non-empty string. TaskMemory frees whatever the
  // call allocated in either case.
  if (GetCurrentProcessExplicitAppUserModelID(&model_id.text) == S_OK && model_id.text && *model_id.text) {
    ids.emplace_back(model_id.text);
  }
  const std::wstring path = module_path();
  // The name keeps its extension, so "C:\App\app.exe" gives "app.exe". A failed module_path adds
  // no entry, so the list can be empty.
  if (const auto slash = path.find_last_of(L"\\/"); !path.empty()) {
    ids.push_back(slash == std::wstring::npos ? path : path.substr(slash + 1));
  }
  return ids;
}

std::wstring WindowsLoaderSystem::executable_folder() const {
  const std::wstring path = module_path();
  const auto slash = path.find_last_of(L"\\/");
  // Cuts at the last separator, so "C:\App\app.exe" gives "C:\App". A path without one, including
  // an empty path, gives an empty folder.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool WindowsLoaderSystem::file_exists(const std::wstring& path) const {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::wstring> WindowsLoaderSystem::file_version(const std::wstring& path) const {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<std::byte> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) || !fixed ||
      fixed_size < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD) {
    return std::nullopt;
  }
  // High words come first: MS 0x00780000 and LS 0x08A20037 give "120.0.2210.55".
  return to_wstring(RuntimeVersion{{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                    HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)}});
}

}  // namespace corvel::shell::win32::webview2
