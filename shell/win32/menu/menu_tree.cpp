/*
 * Builds a MenuTree by inserting items depth-first and keeps, for each non-separator item, an
 * Entry at index id minus one, plus a map from item key to that index. key_of and key_of_shortcut
 * lead clicks and pressed keys back to keys, and update rewrites one item in place. accelerators
 * turns the kept shortcuts into table rows. Shortcut matching and tables read the entries, not the
 * Win32 menu.
 */
#include "win32/menu/menu_tree.hpp"

#include "win32/menu/menu_parts.hpp"

namespace corvel::shell::win32 {

using menus::NodeKind;

namespace {

// WM_COMMAND carries 16 bits of id.
constexpr std::size_t max_commands = 0xFFFF;

// A page reads this text: Windows refuses menus when it runs out of them, and
// the call and its error code are nothing the page can act on.
constexpr std::string_view cannot_make_menu = "Windows could not make the menu";

}  // namespace

std::expected<std::unique_ptr<MenuTree>, std::string> MenuTree::build(const menus::NativeMenu& menu, Kind kind,
                                                                      std::uint32_t icon_side) {
  // If building fails later, the tree and its root handle are dropped, and DestroyMenu takes every
  // submenu already inserted.
  MenuHandle root{kind == Kind::bar ? CreateMenu() : CreatePopupMenu()};
  if (!root) {
    return std::unexpected(std::string{cannot_make_menu});
  }
  std::unique_ptr<MenuTree> tree{new MenuTree(std::move(root), icon_side)};
  if (auto added = tree->add_items(tree->handle(), menu); !added) {
    return std::unexpected(added.error());
  }
  return tree;
}

std::expected<void, std::string> MenuTree::add_items(HMENU menu, const std::vector<menus::NativeItem>& items) {
  // Ids follow preorder because each submenu's items are added right after it. For File holding
  // Open and Save, then Edit, the ids are File 1, Open 2, Save 3, Edit 4.
  for (std::size_t position = 0; position < items.size(); ++position) {
    const auto& item = items[position];
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    // Separators get neither an id nor an Entry, so they use up no command numbers.
    if (item.kind == NodeKind::separator) {
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
      if (!InsertMenuItemW(menu, static_cast<UINT>(position), TRUE, &info)) {
        return std::unexpected(std::string{cannot_make_menu});
      }
      continue;
    }
    // With 65535 entries already made, the next item would need id 65536, which is past
    // WM_COMMAND's 16 bits.
    if (entries_.size() >= max_commands) {
      return std::unexpected(std::string{"too many menu items"});
    }
    Entry entry;
    entry.key = item.key;
    entry.kind = item.kind;
    entry.parent = menu;
    entry.position = static_cast<UINT>(position);
    std::wstring text;
    describe(item, entry, info, text);
    info.fMask |= MIIM_ID;
    info.wID = static_cast<UINT>(entries_.size() + 1);
    // If insertion fails, submenu still owns the popup and destroys it on return.
    MenuHandle submenu;
    if (item.kind == NodeKind::submenu) {
      submenu.reset(CreatePopupMenu());
      if (!submenu) {
        return std::unexpected(std::string{cannot_make_menu});
      }
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = submenu.get();
    }
    // A key seen twice maps to its later item. The entry is recorded before insertion; if
    // insertion fails, build discards the whole tree.
    by_key_[item.key] = entries_.size();
    entries_.push_back(std::move(entry));
    if (!InsertMenuItemW(menu, static_cast<UINT>(position), TRUE, &info)) {
      return std::unexpected(std::string{cannot_make_menu});
    }
    if (submenu) {
      HMENU inserted = submenu.release();  // the item owns it now
      if (auto added = add_items(inserted, item.items); !added) {
        return added;
      }
    }
  }
  return {};
}

void MenuTree::describe(const menus::NativeItem& item, Entry& entry, MENUITEMINFOW& info, std::wstring& text) {
  // text owns the UTF-16 buffer that dwTypeData points into, so the caller keeps it alive until
  // its insert or set call.
  text = menu_item_text(item);
  entry.enabled = item.enabled;
  // A submenu opens rather than sends a command, so its shortcut is left out of the entry and out
  // of the tables.
  entry.accelerator = item.kind == NodeKind::submenu ? std::nullopt : item.accelerator;
  entry.accelerator_shown_only = item.accelerator_shown_only;
  info.fMask |= MIIM_STRING | MIIM_STATE;
  info.dwTypeData = text.data();
  info.fState = (item.enabled ? MFS_ENABLED : MFS_DISABLED) | (item.checked ? MFS_CHECKED : MFS_UNCHECKED);
  if (item.kind == NodeKind::icon) {
    entry.bitmap = menu_bitmap(item.icon, icon_side_);
    info.fMask |= MIIM_BITMAP;
    info.hbmpItem = entry.bitmap.get();
  }
}

std::optional<menus::ItemKey> MenuTree::key_of(UINT command) const {
  if (command == 0 || command > entries_.size()) {
    return std::nullopt;
  }
  return entries_[command - 1].key;
}

std::optional<menus::ItemKey> MenuTree::key_of_shortcut(WORD key, BYTE modifiers) const {
  for (const auto& entry : entries_) {
    if (!entry.enabled || !entry.accelerator || entry.accelerator_shown_only) {
      continue;
    }
    // Command 0 is only a placeholder: just the key and the flags without FVIRTKEY are compared,
    // and shortcuts with the logo key never match. The first enabled match in id order wins.
    const auto table_entry = accelerator_entry(*entry.accelerator, 0);
    if (table_entry && table_entry->key == key && (table_entry->fVirt & ~FVIRTKEY) == modifiers) {
      return entry.key;
    }
  }
  return std::nullopt;
}

bool MenuTree::update(const menus::NativeItem& item) {
  const auto found = by_key_.find(item.key);
  if (found == by_key_.end()) {
    return false;
  }
  Entry& entry = entries_[found->second];
  const auto old_accelerator = entry.accelerator;
  const bool old_shown_only = entry.accelerator_shown_only;
  BitmapHandle old_bitmap = std::move(entry.bitmap);  // the menu uses it until it has the new one
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  std::wstring text;
  menus::NativeItem state = item;
  // Keeping the kind means an update cannot add or drop the submenu the item was inserted with.
  state.kind = entry.kind;  // a key keeps its kind
  describe(state, entry, info, text);
  SetMenuItemInfoW(entry.parent, entry.position, TRUE, &info);
  // old_bitmap is destroyed only on return, after SetMenuItemInfoW has given the menu the new one.
  return entry.accelerator != old_accelerator || entry.accelerator_shown_only != old_shown_only;
}

std::vector<ACCEL> MenuTree::accelerators() const {
  std::vector<ACCEL> table;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    if (const auto& accelerator = entries_[index].accelerator; accelerator && !entries_[index].accelerator_shown_only) {
      // index + 1 fits in a WORD because add_items stops at 65535 entries.
      if (auto entry = accelerator_entry(*accelerator, static_cast<WORD>(index + 1))) {
        table.push_back(*entry);
      }
    }
  }
  return table;
}

}  // namespace corvel::shell::win32
