/*
 * Turns a menu item's parts into Win32 terms: its UTF-16 text with the shortcut after a tab, the
 * virtual-key code and accelerator flags of its shortcut, and its icon as a premultiplied bitmap.
 * virtual_key feeds accelerator_entry, which MenuTree uses both to build accelerator tables and to
 * match keys pressed in the web view.
 */
#include "win32/menu/menu_parts.hpp"

#include <array>

#include "corvel/text.hpp"
#include "modules/menus/menu_icon.hpp"

namespace corvel::shell::win32 {

namespace {

using menus::Key;

struct KeyCode {
  Key key;
  WORD code;
};

constexpr std::array named_keys{
    KeyCode{Key::space, VK_SPACE},
    KeyCode{Key::tab, VK_TAB},
    KeyCode{Key::enter, VK_RETURN},
    KeyCode{Key::escape, VK_ESCAPE},
    KeyCode{Key::backspace, VK_BACK},
    KeyCode{Key::delete_key, VK_DELETE},
    KeyCode{Key::insert, VK_INSERT},
    KeyCode{Key::home, VK_HOME},
    KeyCode{Key::end, VK_END},
    KeyCode{Key::page_up, VK_PRIOR},
    KeyCode{Key::page_down, VK_NEXT},
    KeyCode{Key::up, VK_UP},
    KeyCode{Key::down, VK_DOWN},
    KeyCode{Key::left, VK_LEFT},
    KeyCode{Key::right, VK_RIGHT},
    KeyCode{Key::plus, VK_OEM_PLUS},
    KeyCode{Key::minus, VK_OEM_MINUS},
    KeyCode{Key::equal, VK_OEM_PLUS},
    KeyCode{Key::comma, VK_OEM_COMMA},
    KeyCode{Key::period, VK_OEM_PERIOD},
    KeyCode{Key::slash, VK_OEM_2},
    KeyCode{Key::backslash, VK_OEM_5},
    KeyCode{Key::semicolon, VK_OEM_1},
    KeyCode{Key::quote, VK_OEM_7},
    KeyCode{Key::backquote, VK_OEM_3},
    KeyCode{Key::bracket_left, VK_OEM_4},
    KeyCode{Key::bracket_right, VK_OEM_6},
};

std::wstring wide(std::string_view utf8) {
  // Menu texts come from checked JSON strings: valid UTF-8.
  const auto units = text::utf8_to_utf16(utf8);
  // A failed conversion yields an empty string, so the item shows no text instead of failing.
  return units ? std::wstring(units->begin(), units->end()) : std::wstring{};
}

}  // namespace

std::wstring menu_item_text(const menus::NativeItem& item) {
  std::wstring text = wide(item.text);
  if (item.accelerator) {
    text += L'\t';
    text += wide(menus::accelerator_text(*item.accelerator));
  }
  return text;
}

WORD virtual_key(Key key) {
  const auto [row, offset] = menus::key_place(key);
  switch (row) {
    case menus::KeyPlace::Row::letter:
      // Letter and digit virtual-key codes equal their uppercase ASCII characters, and F1 onwards
      // are consecutive. So an offset of 2 in the letter row gives 'C', and in the function row it
      // gives VK_F3.
      return static_cast<WORD>('A' + offset);
    case menus::KeyPlace::Row::digit:
      return static_cast<WORD>('0' + offset);
    case menus::KeyPlace::Row::function:
      return static_cast<WORD>(VK_F1 + offset);
    case menus::KeyPlace::Row::named:
      break;
  }
  for (const auto& entry : named_keys) {
    if (entry.key == key) {
      return entry.code;
    }
  }
  // A named key missing from the table gives 0.
  return 0;
}

std::optional<ACCEL> accelerator_entry(const menus::Accelerator& accelerator, WORD command) {
  const auto& modifiers = accelerator.modifiers;
  if (modifiers.super) {
    return std::nullopt;
  }
  // FVIRTKEY makes the key field a virtual-key code rather than a character. For example,
  // Ctrl+Shift+O gives FVIRTKEY|FCONTROL|FSHIFT with 'O'.
  BYTE flags = FVIRTKEY;
  flags |= modifiers.ctrl ? FCONTROL : 0;
  flags |= modifiers.alt ? FALT : 0;
  flags |= modifiers.shift ? FSHIFT : 0;
  return ACCEL{flags, virtual_key(accelerator.key), command};
}

BitmapHandle menu_bitmap(const menus::IconPixels& icon, std::uint32_t side) {
  if (!icon) {
    return nullptr;
  }
  const auto pixels = menus::fit_icon(*icon, side);
  return make_bgra_bitmap(pixels->rgba, pixels->size.width, pixels->size.height, BitmapAlpha::premultiplied);
}

}  // namespace corvel::shell::win32
