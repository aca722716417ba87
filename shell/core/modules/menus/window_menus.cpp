#include "modules/menus/window_menus.hpp"

#include <utility>

namespace corvel::shell::menus {

namespace {

// An enabled item that is not a submenu, in no disabled submenu.
bool clickable(const MenuNode& node) {
  if (!has_enabled(node.node_kind()) || node.node_kind() == NodeKind::submenu) {
    return false;
  }
  for (const MenuNode* holder = &node; holder != nullptr; holder = holder->parent()) {
    if (has_enabled(holder->node_kind()) && !holder->enabled()) {
      return false;
    }
  }
  return true;
}

}  // namespace

NativeItem native_item(const MenuNode& node) {
  NativeItem item;
  item.key = node.rid();
  item.kind = node.node_kind() == NodeKind::predefined ? NodeKind::normal : node.node_kind();
  item.text = node.text();
  item.enabled = node.enabled();
  item.checked = node.checked();
  item.accelerator = node.accelerator();
  item.accelerator_shown_only = node.action() && is_editing_action(*node.action());
  item.icon = node.icon();
  return item;
}

NativeMenu native_menu(const MenuNode& menu) {
  NativeMenu items;
  items.reserve(menu.items().size());
  for (const auto& node : menu.items()) {
    auto item = native_item(*node);
    if (node->node_kind() == NodeKind::submenu) {
      item.items = native_menu(*node);  // nesting is bounded by max_menu_depth
    }
    items.push_back(std::move(item));
  }
  return items;
}

WindowMenus::WindowMenus(NativeMenus& native, ClickReport report) : native_(native), report_(std::move(report)) {
  native_.set_click_handler([this](ItemKey key) { clicked(key); });
}

WindowMenus::~WindowMenus() {
  native_.set_click_handler({});
  if (window_menu_) {
    native_.remove_menu_bar();
  }
  native_.close_popup();
}

std::expected<void, std::string> WindowMenus::set_window_menu(std::shared_ptr<MenuNode> menu,
                                                              std::string_view webview_label) {
  if (!menu) {
    if (window_menu_) {
      native_.remove_menu_bar();
      window_menu_.reset();
    }
    return {};
  }
  if (menu->node_kind() != NodeKind::menu) {
    return std::unexpected(menu->describe() + " is not a menu; only a menu can be a window's menu bar");
  }
  if (auto shown = native_.set_menu_bar(native_menu(*menu)); !shown) {
    return std::unexpected("the menu bar could not be shown: " + shown.error());
  }
  window_menu_ = std::move(menu);
  window_menu_page_ = webview_label;
  return {};
}

std::expected<void, std::string> WindowMenus::popup(std::shared_ptr<MenuNode> menu, std::optional<LogicalPosition> at,
                                                    std::string_view webview_label) {
  if (!has_items(menu->node_kind())) {
    return std::unexpected(menu->describe() + " cannot pop up; only menus and submenus can");
  }
  const NativeMenu items = native_menu(*menu);
  popup_menu_ = std::move(menu);
  popup_menu_page_ = webview_label;
  // Win32 returns only when the menu closes, having run the loop (and maybe
  // page_left or this object's end) meanwhile: nothing of `this` is touched
  // after the call.
  if (auto shown = native_.popup(items, at); !shown) {
    return std::unexpected("the menu could not pop up: " + shown.error());
  }
  return {};
}

void WindowMenus::item_changed(const MenuNode& node) { native_.update_item(native_item(node)); }

void WindowMenus::items_changed(const MenuNode& menu) {
  if (window_menu_ && &menu.root() == window_menu_.get()) {
    // The bar is rebuilt whole: a page changes its menus' items rarely, and
    // a menu holds at most max_menu_nodes nodes. Nobody waits on the
    // rebuild: the page's change to its nodes stands, and a bar the native
    // side refuses stays as it was.
    (void)native_.set_menu_bar(native_menu(*window_menu_));
  }
}

void WindowMenus::page_left(std::string_view webview_label) {
  if (window_menu_ && window_menu_page_ == webview_label) {
    native_.remove_menu_bar();
    window_menu_.reset();
  }
  if (popup_menu_ && popup_menu_page_ == webview_label) {
    native_.close_popup();
    popup_menu_.reset();
  }
}

void WindowMenus::clicked(ItemKey key) {
  MenuNode* node = nullptr;
  const std::string* page = nullptr;
  for (const auto& [menu, owner] :
       {std::pair{&window_menu_, &window_menu_page_}, std::pair{&popup_menu_, &popup_menu_page_}}) {
    if (*menu && node == nullptr) {
      node = (*menu)->find_by_rid(key);
      page = owner;
    }
  }
  if (node == nullptr || !clickable(*node)) {
    return;  // gone since the native menu was made, or not clickable
  }
  MenuClick click{*page, node->id(), node->rid(), std::nullopt, node->action()};
  if (node->node_kind() == NodeKind::check) {
    node->set_checked(!node->checked());
    click.checked = node->checked();
    native_.update_item(native_item(*node));
  }
  const ClickReport report = report_;  // the report may end this object
  report(click);
}

}  // namespace corvel::shell::menus
