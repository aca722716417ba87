#pragma once
// The seam between the menu model and one window's native menus. The core
// hands the platform whole menus as values (NativeItem trees) and later the
// changed state of single items; the platform reports clicks by item key.
//
// Predefined items arrive as ordinary items (their action is the core's
// business); natives see the kinds normal, check, icon, separator and
// submenu. Texts mark their mnemonic with "&" ("&&" is a literal "&").
//
// Used on the shell's loop thread only.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corvel/shell/window_config.hpp"
#include "modules/menus/menu_node.hpp"

namespace corvel::shell::menus {

// Names one item in every native menu made from the same tree: the node's
// resource id.
using ItemKey = ResourceId;

struct NativeItem {
  ItemKey key = 0;
  NodeKind kind = NodeKind::normal;  // normal, check, icon, separator or submenu
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<Accelerator> accelerator;
  // The web view answers this shortcut itself (the editing commands): the
  // menu shows it but does not take the key.
  bool accelerator_shown_only = false;
  IconPixels icon;                // may be empty
  std::vector<NativeItem> items;  // of a submenu

  friend bool operator==(const NativeItem&, const NativeItem&) = default;
};

// The items of one menu, top level first.
using NativeMenu = std::vector<NativeItem>;

// The native menus of one window: its menu bar and the context menu it pops
// up. Made by the backend with the window and kept as long as it; the core's
// WindowMenus talks to it.
class NativeMenus {
 public:
  using ClickHandler = std::function<void(ItemKey)>;

  virtual ~NativeMenus() = default;

  // Shows `menu` as the window's menu bar, in place of the one it had.
  [[nodiscard]] virtual std::expected<void, std::string> set_menu_bar(const NativeMenu& menu) = 0;
  virtual void remove_menu_bar() = 0;

  // Shows `menu` as a context menu at `at` (logical pixels from the top-left
  // corner of the window's web view), or at the pointer. A menu shown before
  // goes. May return before the user chooses (GTK) or after (Win32).
  [[nodiscard]] virtual std::expected<void, std::string> popup(const NativeMenu& menu,
                                                               std::optional<LogicalPosition> at) = 0;
  virtual void close_popup() = 0;

  // Gives every native item with `item.key` the state of `item` (text,
  // enabled, checked, accelerator, icon; not its items). Unknown keys are
  // ignored.
  virtual void update_item(const NativeItem& item) = 0;

  // Clicks of items that are not submenus go to `handler` (nothing when
  // empty). A check item reports the click only; the core decides its state
  // and sends it back with update_item.
  void set_click_handler(ClickHandler handler) { on_click_ = std::move(handler); }

 protected:
  void report_click(ItemKey key) const {
    if (on_click_) {
      on_click_(key);
    }
  }

 private:
  ClickHandler on_click_;
};

// The native form of `node` alone (no items), and of a menu's or submenu's
// items.
NativeItem native_item(const MenuNode& node);
NativeMenu native_menu(const MenuNode& menu);

}  // namespace corvel::shell::menus
