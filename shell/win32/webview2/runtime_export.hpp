#pragma once
// The one function a runtime's client DLL exports for hosts that bring their
// own loader. It applies none of the WEBVIEW2_* variables or policies: the
// loader has done that before it calls.

#include "win32/webview2/environment.hpp"

namespace corvel::shell::win32::webview2 {

// `check_running_instance`: forward to a different runtime already running
// for the same user data folder instead of failing. `runtime_type`: see
// RuntimeKind. `options` is queried for ICoreWebView2EnvironmentOptions.
using CreateEnvironmentExport =
    HRESULT(STDMETHODCALLTYPE*)(bool check_running_instance, int runtime_type, PCWSTR user_data_folder,
                                IUnknown* options, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

inline constexpr char create_environment_export_name[] = "CreateWebViewEnvironmentWithOptionsInternal";

// Where the client DLL lies inside a runtime's version folder (x64 process).
inline constexpr wchar_t client_dll_subpath[] = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";

enum class RuntimeKind : int { evergreen = 0, fixed_version = 1 };

}  // namespace corvel::shell::win32::webview2
