/*
 * Shows a modal task dialog saying the WebView2 Runtime is missing, with a download link in its
 * content; the notification callback opens a clicked link through the shell.
 */
#include "win32/missing_runtime_dialog.hpp"

#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace corvel::shell::win32 {
namespace {

HRESULT CALLBACK on_dialog_notification(HWND window, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    // For TDN_HYPERLINK_CLICKED, lparam holds the clicked anchor's href text, here
    // runtime_download_url.
    const auto* url = reinterpret_cast<const wchar_t*>(lparam);
    ShellExecuteW(window, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
  }
  return S_OK;
}

}  // namespace

void show_missing_runtime_dialog(HWND owner) {
  const std::wstring content =
      std::wstring(L"Please install it from <a href=\"") + runtime_download_url + L"\">Microsoft's download page</a>.";
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszMainInstruction = L"Could not find the WebView2 Runtime.";
  // TaskDialogIndirect blocks until the dialog closes, so content outlives the call and this
  // pointer stays valid.
  config.pszContent = content.c_str();
  config.pszFooter = L"You may have it installed on another user account, but it is not available for this one.";
  config.pfCallback = on_dialog_notification;
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace corvel::shell::win32
