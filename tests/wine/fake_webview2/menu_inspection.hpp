#pragma once
// The host window's menu bar as Windows shows it (GetMenu), read from inside
// the host's process.

#include <windows.h>

#include <optional>
#include <string_view>

#include "call_log.hpp"

namespace corvel::fake_webview2 {

// null when the window has no menu bar; else
// [{"text", "id", "enabled", "checked", "separator", "items"?}, ...]
// with "items" for submenus. Texts are as the window has them (mnemonic
// ampersands and the shortcut after a tab included).
Json inspect_menu_bar(HWND window);

// The command identifier of the bar's first item (depth first) whose text,
// up to a tab, is `text`.
std::optional<UINT> find_menu_command(HWND window, std::wstring_view text);

}  // namespace corvel::fake_webview2
