#pragma once
// The error dialog shown when no WebView2 runtime can be found.

#include <windows.h>

namespace corvel::shell::win32 {

// The process's exit code after the dialog: no runtime, nothing to show.
inline constexpr int missing_runtime_exit_code = 102;

// Where the dialog's link leads: Microsoft's download page of the runtime.
inline constexpr wchar_t runtime_download_url[] =
    L"https://developer.microsoft.com/microsoft-edge/webview2/#download-section";

// Shows the modal task dialog (title "Error") and returns when it is closed.
// A click on the link opens the download page with the shell.
void show_missing_runtime_dialog(HWND owner);

}  // namespace corvel::shell::win32
