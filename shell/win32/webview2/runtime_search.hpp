#pragma once
// Finding the runtime to load: the fixed-version folder when one is set,
// otherwise an installed runtime found through the updater's registry keys,
// channel by channel.

#include <windows.h>

#include <expected>
#include <string>

#include "win32/webview2/loader_settings.hpp"
#include "win32/webview2/runtime_export.hpp"
#include "win32/webview2/runtime_version.hpp"

namespace corvel::shell::win32::webview2 {

struct RuntimeChoice {
  std::wstring client_dll;  // full path of the DLL with the environment export
  RuntimeKind kind = RuntimeKind::evergreen;
  std::optional<RuntimeVersion> version;  // absent for a fixed folder whose DLL carries none

  friend bool operator==(const RuntimeChoice&, const RuntimeChoice&) = default;
};

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when no usable runtime exists,
// HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED) for a browser folder inside an Edge
// browser installation.
std::expected<RuntimeChoice, HRESULT> find_runtime(const LoaderSettings& settings, const LoaderSystem& system);

// With backslashes only; a relative path is taken relative to the
// executable's folder.
std::wstring resolve_against_executable(const std::wstring& path, const LoaderSystem& system);

}  // namespace corvel::shell::win32::webview2
