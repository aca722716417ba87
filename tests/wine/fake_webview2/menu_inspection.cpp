/*
 * Reads the window's menu bar item by item through GetMenuItemInfoW by position. describe turns it
 * into Json, and find searches it depth first for a leaf command's id. Both recurse into submenus
 * only below depth 16.
 */
#include "menu_inspection.hpp"

#include <string>

namespace corvel::fake_webview2 {
namespace {

struct Item {
  std::wstring text;
  MENUITEMINFOW info{};
};

// Calls GetMenuItemInfoW twice. With no buffer, the first call reports the text length in cch,
// without the terminator; the second call fills a buffer one longer. For "File", cch is 4, the
// buffer is 5, and the text is trimmed back to 4.
Item read_item(HMENU menu, UINT position) {
  Item item;
  item.info.cbSize = sizeof item.info;
  item.info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  item.info.dwTypeData = nullptr;
  GetMenuItemInfoW(menu, position, TRUE, &item.info);
  item.text.resize(item.info.cch + 1);
  item.info.dwTypeData = item.text.data();
  item.info.cch = static_cast<UINT>(item.text.size());
  GetMenuItemInfoW(menu, position, TRUE, &item.info);
  item.text.resize(item.info.cch);
  return item;
}

Json describe(HMENU menu, int depth) {
  Json items = Json::array();
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    const Item item = read_item(menu, static_cast<UINT>(position));
    Json entry = {{"text", to_utf8(item.text)},
                  {"id", item.info.wID},
                  {"enabled", (item.info.fState & MFS_DISABLED) == 0},
                  {"checked", (item.info.fState & MFS_CHECKED) != 0},
                  {"separator", (item.info.fType & MFT_SEPARATOR) != 0}};
    if (item.info.hSubMenu && depth < 16) entry["items"] = describe(item.info.hSubMenu, depth + 1);
    items.push_back(std::move(entry));
  }
  return items;
}

std::optional<UINT> find(HMENU menu, std::wstring_view text, int depth) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    const Item item = read_item(menu, static_cast<UINT>(position));
    // find returns npos when there is no tab, which keeps the whole text; "&Open<tab>Ctrl+O" gives
    // "&Open", with the ampersand kept.
    const std::wstring_view label = std::wstring_view{item.text}.substr(0, item.text.find(L'\t'));
    // Only leaf items can match; a submenu whose text matches is searched into, not returned.
    if (!item.info.hSubMenu && label == text) return item.info.wID;
    if (item.info.hSubMenu && depth < 16) {
      if (const auto found = find(item.info.hSubMenu, text, depth + 1)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

Json inspect_menu_bar(HWND window) {
  const HMENU bar = GetMenu(window);
  return bar ? describe(bar, 0) : Json(nullptr);
}

std::optional<UINT> find_menu_command(HWND window, std::wstring_view text) {
  const HMENU bar = GetMenu(window);
  return bar ? find(bar, text, 0) : std::nullopt;
}

}  // namespace corvel::fake_webview2
