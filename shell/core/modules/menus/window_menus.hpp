#pragma once
// The menus of one window, on the core's side: which menu is its menu bar
// and which it popped up last, whose pages made them, and the node budget
// of those pages. It turns model changes into native updates and native
// clicks into MenuClick reports.
//
// The NativeMenus it is given must outlive it. Used on the loop thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modules/menus/native_menus.hpp"

namespace corvel::shell::menus {

// A click on an item, for the page that made its menu.
struct MenuClick {
  std::string webview_label;
  std::string item_id;
  ResourceId rid = 0;
  std::optional<bool> checked;             // a check item's new state
  std::optional<PredefinedAction> action;  // a predefined item's action, for the shell to carry out
};

class WindowMenus {
 public:
  using ClickReport = std::function<void(const MenuClick&)>;

  WindowMenus(NativeMenus& native, ClickReport report);
  ~WindowMenus();
  WindowMenus(const WindowMenus&) = delete;
  WindowMenus& operator=(const WindowMenus&) = delete;

  // The budget that the nodes of this window's pages share.
  const std::shared_ptr<NodeBudget>& budget() const { return budget_; }

  // Makes `menu` (a menu) the window's menu bar, for the page in
  // `webview_label`; an empty pointer removes the bar.
  [[nodiscard]] std::expected<void, std::string> set_window_menu(std::shared_ptr<MenuNode> menu,
                                                                 std::string_view webview_label);
  const std::shared_ptr<MenuNode>& window_menu() const { return window_menu_; }

  // Pops up `menu` (a menu or submenu) at `at`, or at the pointer.
  [[nodiscard]] std::expected<void, std::string> popup(std::shared_ptr<MenuNode> menu,
                                                       std::optional<LogicalPosition> at,
                                                       std::string_view webview_label);

  // The page changed `node`'s state (text, enabled, checked, accelerator, icon).
  void item_changed(const MenuNode& node);
  // The page changed the items of `menu`.
  void items_changed(const MenuNode& menu);

  // The page of `webview_label` is gone: its menu bar and context menu go.
  void page_left(std::string_view webview_label);

 private:
  void clicked(ItemKey key);

  NativeMenus& native_;
  ClickReport report_;
  std::shared_ptr<NodeBudget> budget_ = std::make_shared<NodeBudget>();
  std::shared_ptr<MenuNode> window_menu_;
  std::string window_menu_page_;
  std::shared_ptr<MenuNode> popup_menu_;
  std::string popup_menu_page_;
};

}  // namespace corvel::shell::menus
