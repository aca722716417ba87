/*
 * Opens a target with its scheme's registered handler through ShellExecuteW and turns a failure
 * into a message. hand_to_system first asks the user in an OK/Cancel dialog, titled with the owner
 * window's title, but only for confirm_then_open_with_system decisions; then it opens the target
 * and prints any error to stderr.
 */
#include "win32/backend/system_handler.hpp"

#include <shellapi.h>

#include <cstdio>

#include "win32/backend/wide_text.hpp"

namespace corvel::shell::win32 {

namespace {

std::wstring window_title(HWND window) {
  // The length excludes the terminator, so one more unit is made room for; the resize then keeps
  // only the characters copied, e.g. "Mail" gives a 5-unit buffer cut back to 4.
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  return title;
}

bool user_agrees(HWND owner, const navigation::NavigationDecision& decision) {
  // The fallback text is shown when the scheme or target cannot be converted from UTF-8.
  const std::wstring text = to_wide("The page asks to open a \"" + decision.scheme +
                                    ":\" link with another application:\n\n" + decision.target + "\n\nOpen it?")
                                .value_or(L"The page asks to open a link with another application. Open it?");
  // A stray Enter must not hand anything over.
  return MessageBoxW(owner, text.c_str(), window_title(owner).c_str(), MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) ==
         IDOK;
}

}  // namespace

std::expected<void, std::string> open_with_system(const std::string& target) {
  const auto wide = to_wide(target);
  if (!wide) return std::unexpected("the link is not valid UTF-8: " + target);
  // The URL goes as one argument to the scheme's registered handler, never
  // through a command interpreter.
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW signals success with a value above 32, so 32 or less is reported as the error
  // number.
  if (result <= 32) {
    return std::unexpected("the system could not open " + target + " (error " + std::to_string(result) + ")");
  }
  return {};
}

void hand_to_system(HWND owner, const navigation::NavigationDecision& decision) {
  if (decision.action == navigation::NavigationAction::confirm_then_open_with_system && !user_agrees(owner, decision)) {
    return;
  }
  if (auto opened = open_with_system(decision.target); !opened) std::fprintf(stderr, "%s\n", opened.error().c_str());
}

}  // namespace corvel::shell::win32
