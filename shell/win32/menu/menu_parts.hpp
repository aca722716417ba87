#pragma once
// What Win32 needs from a menu item: its text with the shortcut after a
// tab, the shortcut as an accelerator-table entry, and its icon as a
// bitmap.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "win32/menu/menu_handles.hpp"
#include "modules/menus/native_menus.hpp"

namespace corvel::shell::win32 {

// "&Open\tCtrl+O": Windows marks mnemonics with "&" as pages do.
std::wstring menu_item_text(const menus::NativeItem& item);

// The virtual-key code of `key`.
WORD virtual_key(menus::Key key);

// The table entry that sends `command` for the shortcut; none for shortcuts
// with the logo key, which accelerator tables cannot hold.
std::optional<ACCEL> accelerator_entry(const menus::Accelerator& accelerator, WORD command);

// A 32-bit top-down bitmap of premultiplied BGRA, `side` pixels at most a
// side, as menus draw item bitmaps with their alpha; null when there is no
// icon or Windows refuses.
BitmapHandle menu_bitmap(const menus::IconPixels& icon, std::uint32_t side);

}  // namespace corvel::shell::win32
