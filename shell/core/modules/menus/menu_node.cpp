/*
 * Implements the menu tree. A kind table gives each NodeKind its page, resource and error names,
 * and the has_* predicates say which state each kind carries. A MenuNode owns its items through
 * shared pointers and points back to its parent with a raw parent_. parent_ is set in insert and
 * cleared in remove_at and in the parent's destructor. make and the destructor keep the shared
 * NodeBudget count equal to the number of live nodes, and insert keeps the tree acyclic and within
 * max_menu_depth.
 */
#include "modules/menus/menu_node.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace corvel::shell::menus {

namespace {

struct KindInfo {
  NodeKind kind;
  std::string_view page_name;
  std::string_view resource_name;
  std::string_view error_name;
};

// In the order of NodeKind.
constexpr std::array kinds{
    KindInfo{NodeKind::menu, "menu", "menu", "menu"},
    KindInfo{NodeKind::submenu, "submenu", "submenu", "submenu"},
    KindInfo{NodeKind::normal, "normal", "menu item", "item"},
    KindInfo{NodeKind::check, "check", "check menu item", "check item"},
    KindInfo{NodeKind::icon, "icon", "icon menu item", "icon item"},
    KindInfo{NodeKind::separator, "separator", "menu separator", "separator"},
    KindInfo{NodeKind::predefined, "predefined", "predefined menu item", "predefined item"},
};

// info indexes the table by the enum value, so every NodeKind needs an entry at its own index in
// kinds.
const KindInfo& info(NodeKind kind) { return kinds[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view kind_name(NodeKind kind) { return info(kind).page_name; }

// An exact, case-sensitive match on the page's names; an unknown name gives nullopt.
std::optional<NodeKind> kind_named(std::string_view name) {
  for (const auto& entry : kinds) {
    if (entry.page_name == name) {
      return entry.kind;
    }
  }
  return std::nullopt;
}

bool has_text(NodeKind kind) { return kind != NodeKind::menu && kind != NodeKind::separator; }
bool has_enabled(NodeKind kind) { return has_text(kind); }
bool has_accelerator(NodeKind kind) {
  return kind == NodeKind::normal || kind == NodeKind::check || kind == NodeKind::icon;
}
bool has_checked(NodeKind kind) { return kind == NodeKind::check; }
bool has_icon(NodeKind kind) { return kind == NodeKind::icon; }
bool has_items(NodeKind kind) { return kind == NodeKind::menu || kind == NodeKind::submenu; }

std::expected<std::shared_ptr<MenuNode>, std::string> MenuNode::make(NodeKind kind,
                                                                     std::shared_ptr<NodeBudget> budget) {
  // The limit is checked before construction, and the constructor does the counting. Once the
  // window's pages hold max_menu_nodes live nodes, every make fails until a node is destroyed.
  if (budget->live_ >= max_menu_nodes) {
    return std::unexpected("menu limit reached: the pages of a window may hold at most " +
                           std::to_string(max_menu_nodes) + " menus and menu items; close or remove some first");
  }
  // The constructor is private, so the node is created with new rather than std::make_shared.
  return std::shared_ptr<MenuNode>(new MenuNode(kind, std::move(budget)));
}

MenuNode::MenuNode(NodeKind kind, std::shared_ptr<NodeBudget> budget) : kind_(kind), budget_(std::move(budget)) {
  ++budget_->live_;
}

MenuNode::~MenuNode() {
  // The items are shared and may outlive this menu, for example while the table still holds them.
  // Clearing their parent_ keeps them from pointing at the destroyed node.
  for (const auto& item : items_) {
    item->parent_ = nullptr;
  }
  --budget_->live_;
}

std::string_view MenuNode::kind() const { return info(kind_).resource_name; }

// Counts only the node's own strings and icon pixels, not its items, which are table entries of
// their own.
std::size_t MenuNode::memory_bytes() const {
  return sizeof(MenuNode) + id_.size() + text_.size() + (icon_ ? icon_->rgba.size() : 0);
}

const MenuNode& MenuNode::root() const {
  const MenuNode* node = this;
  while (node->parent_ != nullptr) {
    node = node->parent_;
  }
  return *node;
}

std::size_t MenuNode::depth() const {
  std::size_t depth = 0;
  for (const MenuNode* node = parent_; node != nullptr; node = node->parent_) {
    ++depth;
  }
  return depth;
}

// Recursive: a leaf is 1, and a menu holding a submenu that holds an item is 3.
std::size_t MenuNode::levels() const {
  std::size_t below = 0;
  for (const auto& item : items_) {
    below = std::max(below, item->levels());
  }
  return 1 + below;
}

std::expected<void, std::string> MenuNode::insert(std::size_t position,
                                                  std::span<const std::shared_ptr<MenuNode>> nodes) {
  if (!has_items(kind_)) {
    return std::unexpected(describe() + " cannot hold items; only menus and submenus can");
  }
  if (position > items_.size()) {
    return std::unexpected("position " + std::to_string(position) + " is past the end of " + describe() + " (" +
                           std::to_string(items_.size()) + " items)");
  }
  // How many levels an inserted node may span. At depth 15, room is 1, so only items without items
  // fit. The min keeps the subtraction from wrapping when depth exceeds the limit.
  const std::size_t room = max_menu_depth - std::min(depth(), max_menu_depth);
  // Every node passes every check before anything changes, so a failure leaves items_ and every
  // parent_ untouched.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const MenuNode& node = *nodes[i];
    if (node.kind_ == NodeKind::menu) {
      return std::unexpected(node.describe() + " is a menu; a menu cannot be put into another menu (use a submenu)");
    }
    if (node.parent_ != nullptr) {
      return std::unexpected(node.describe() + " is already in " + node.parent_->describe() +
                             "; remove it there first");
    }
    // Walking up from this menu catches a node that is this menu or one of its holders; inserting
    // it would make a cycle.
    for (const MenuNode* holder = this; holder != nullptr; holder = holder->parent_) {
      if (holder == &node) {
        return std::unexpected(node.describe() + " cannot be put into itself or into a menu it holds");
      }
    }
    // Compares only with earlier entries, so a node named twice fails at its second place.
    for (std::size_t j = 0; j < i; ++j) {
      if (nodes[j].get() == &node) {
        return std::unexpected(node.describe() + " is named twice");
      }
    }
    if (node.levels() > room) {
      return std::unexpected("menus nest at most " + std::to_string(max_menu_depth) + " levels deep; " +
                             node.describe() + " does not fit into " + describe());
    }
  }
  // A position equal to items_.size() appends.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), nodes.begin(), nodes.end());
  for (const auto& node : nodes) {
    node->parent_ = this;
  }
  return {};
}

std::expected<void, std::string> MenuNode::remove(const MenuNode& item) {
  const auto found = std::find_if(items_.begin(), items_.end(),
                                  [&](const std::shared_ptr<MenuNode>& own) { return own.get() == &item; });
  if (found == items_.end()) {
    return std::unexpected(item.describe() + " is not an item of " + describe());
  }
  // Reuses remove_at for the erase and for clearing parent_.
  if (auto removed = remove_at(static_cast<std::size_t>(found - items_.begin())); !removed) {
    return std::unexpected(removed.error());
  }
  return {};
}

std::expected<std::shared_ptr<MenuNode>, std::string> MenuNode::remove_at(std::size_t position) {
  if (!has_items(kind_)) {
    return std::unexpected(describe() + " has no items; only menus and submenus have");
  }
  if (position >= items_.size()) {
    return std::unexpected("position " + std::to_string(position) + " is past the last item of " + describe() + " (" +
                           std::to_string(items_.size()) + " items)");
  }
  // Moving the pointer out before the erase keeps the item alive for the caller.
  auto item = std::move(items_[position]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  item->parent_ = nullptr;
  return item;
}

// This node's own id is never compared, unlike find_by_rid, which checks this node first.
MenuNode* MenuNode::find_by_id(std::string_view id) const {
  for (const auto& item : items_) {
    if (item->id_ == id) {
      return item.get();
    }
    if (auto* found = item->find_by_id(id)) {
      return found;
    }
  }
  return nullptr;
}

MenuNode* MenuNode::find_by_rid(ResourceId rid) {
  if (rid_ == rid) {
    return this;
  }
  for (const auto& item : items_) {
    if (auto* found = item->find_by_rid(rid)) {
      return found;
    }
  }
  return nullptr;
}

std::string MenuNode::describe() const {
  // A rid of 0 means register_all has not yet given the node its rid.
  if (rid_ == 0) {  // still being made
    return "a new " + std::string{info(kind_).error_name};
  }
  return std::string{info(kind_).error_name} + " " + std::to_string(rid_);
}

}  // namespace corvel::shell::menus
