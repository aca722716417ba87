#pragma once
// One native menu made of Win32 menus: a menu bar (CreateMenu) or a context
// menu (CreatePopupMenu) with its submenus, items and item bitmaps. Items
// get command ids 1, 2, ... in the order they are made; a WM_COMMAND id
// leads back to the item's key. Each item is known by its key, so a change
// touches only that item.

#include <windows.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/menu/menu_handles.hpp"
#include "modules/menus/native_menus.hpp"

namespace corvel::shell::win32 {

class MenuTree {
 public:
  enum class Kind { bar, context };

  // `icon_side`: the pixel size of item bitmaps. Fails when Windows refuses
  // a menu or an item.
  static std::expected<std::unique_ptr<MenuTree>, std::string> build(const menus::NativeMenu& menu, Kind kind,
                                                                     std::uint32_t icon_side);

  HMENU handle() const { return root_.get(); }
  // The window destroyed the menu with itself: nothing is left to destroy.
  void forget_handle() { (void)root_.release(); }

  // The item of a WM_COMMAND id, if it is one of this menu's.
  std::optional<menus::ItemKey> key_of(UINT command) const;
  // The enabled item whose shortcut is `key` with `modifiers` (FCONTROL,
  // FALT, FSHIFT).
  std::optional<menus::ItemKey> key_of_shortcut(WORD key, BYTE modifiers) const;

  // Gives the item with `item.key` that state; answers whether its
  // shortcut changed. Other keys are not here.
  bool update(const menus::NativeItem& item);

  // The accelerator-table entries of the items' shortcuts (not those the
  // web view answers itself).
  std::vector<ACCEL> accelerators() const;

 private:
  struct Entry {
    menus::ItemKey key = 0;
    menus::NodeKind kind = menus::NodeKind::normal;
    HMENU parent = nullptr;  // owned by the root
    UINT position = 0;
    bool enabled = true;
    std::optional<menus::Accelerator> accelerator;
    bool accelerator_shown_only = false;
    BitmapHandle bitmap;
  };

  MenuTree(MenuHandle root, std::uint32_t icon_side) : root_(std::move(root)), icon_side_(icon_side) {}
  [[nodiscard]] std::expected<void, std::string> add_items(HMENU menu, const std::vector<menus::NativeItem>& items);
  // Fills `info` with the item's text, state and bitmap; `entry` keeps the
  // bitmap.
  void describe(const menus::NativeItem& item, Entry& entry, MENUITEMINFOW& info, std::wstring& text);

  MenuHandle root_;
  std::uint32_t icon_side_;
  std::vector<Entry> entries_;  // command id = index + 1
  std::unordered_map<menus::ItemKey, std::size_t> by_key_;
};

}  // namespace corvel::shell::win32
