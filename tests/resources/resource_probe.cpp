// A GUI program built with the executable's resources and link settings, so
// that its PE image can be checked before (and besides) the program itself.
// Like the program, it imports TaskDialogIndirect, which only version 6 of the
// common controls provides: it starts at all only when the manifest selects
// that version. Given "--dialog" it shows a task dialog; otherwise it exits 0.

#include <windows.h>

#include <commctrl.h>

#include <string_view>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR command_line, int /*show*/) {
  if (std::string_view{command_line} == "--dialog") {
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.pszWindowTitle = L"Resource probe";
    config.pszContent = L"The common controls version 6 are loaded.";
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    return SUCCEEDED(TaskDialogIndirect(&config, nullptr, nullptr, nullptr)) ? 0 : 1;
  }
  return 0;
}
