#pragma once
// The menu model: menus and their items, as pages make them through the
// menu module. Every node is an entry of the page's resource table; a menu
// holds its items, so an item the page closed lives on while a menu shows it.
//
// A node sits in at most one menu at a time; menus (the roots) sit in none.
// Nesting stops at max_menu_depth levels, and the pages of one window hold
// at most max_menu_nodes live nodes, whether or not their ids are still open:
// that bounds a page's menu memory and every walk over a tree.
//
// Used on the shell's loop thread only.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/images/image.hpp"
#include "modules/menus/accelerator.hpp"
#include "modules/menus/predefined.hpp"
#include "modules/resources/resource_table.hpp"

namespace corvel::shell::menus {

using resources::ResourceId;

inline constexpr std::size_t max_menu_depth = 16;  // levels of items below a menu
inline constexpr std::size_t max_menu_nodes = 2048;
inline constexpr std::size_t max_text_bytes = 1024;
inline constexpr std::size_t max_id_bytes = 256;

enum class NodeKind : unsigned char { menu, submenu, normal, check, icon, separator, predefined };

// The page's names: "menu", "submenu", "normal", "check", "icon",
// "separator", "predefined".
std::string_view kind_name(NodeKind kind);
std::optional<NodeKind> kind_named(std::string_view name);

// What each kind has.
bool has_text(NodeKind kind);         // submenu, normal, check, icon, predefined
bool has_enabled(NodeKind kind);      // the same
bool has_accelerator(NodeKind kind);  // normal, check, icon
bool has_checked(NodeKind kind);      // check
bool has_icon(NodeKind kind);         // icon
bool has_items(NodeKind kind);        // menu, submenu

// Pixels of an item's icon, shared with the native menus that show it.
using IconPixels = std::shared_ptr<const images::DecodedImage>;

// Counts the live nodes of one window's pages. Every node holds a share and
// gives its place back when it goes.
class NodeBudget {
 public:
  std::size_t live_nodes() const { return live_; }

 private:
  friend class MenuNode;
  std::size_t live_ = 0;
};

class MenuNode final : public resources::Resource {
 public:
  static constexpr std::string_view kind_name = "menu or menu item";

  // A new node with the kind's defaults (enabled, unchecked, no text), or
  // the page's error when the budget is spent.
  static std::expected<std::shared_ptr<MenuNode>, std::string> make(NodeKind kind, std::shared_ptr<NodeBudget> budget);

  MenuNode(const MenuNode&) = delete;
  MenuNode& operator=(const MenuNode&) = delete;
  ~MenuNode() override;

  // resources::Resource: "menu", "submenu", "menu item", "check menu item",
  // "icon menu item", "menu separator", "predefined menu item".
  std::string_view kind() const override;
  std::size_t memory_bytes() const override;

  NodeKind node_kind() const { return kind_; }

  // The resource id the node got when the page made it; natives name the
  // node by it. 0 until then.
  ResourceId rid() const { return rid_; }
  void set_rid(ResourceId rid) { rid_ = rid; }

  // The page's name for the node, sent back with its clicks.
  const std::string& id() const { return id_; }
  void set_id(std::string id) { id_ = std::move(id); }

  // Item state; only meaningful for the kinds that have it (see has_*).
  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }
  bool checked() const { return checked_; }
  void set_checked(bool checked) { checked_ = checked; }
  const std::optional<Accelerator>& accelerator() const { return accelerator_; }
  void set_accelerator(std::optional<Accelerator> accelerator) { accelerator_ = accelerator; }
  const IconPixels& icon() const { return icon_; }
  void set_icon(IconPixels icon) { icon_ = std::move(icon); }
  std::optional<PredefinedAction> action() const { return action_; }
  void set_action(PredefinedAction action) { action_ = action; }

  // The tree.
  const std::vector<std::shared_ptr<MenuNode>>& items() const { return items_; }
  MenuNode* parent() const { return parent_; }
  // The top of the tree this node is in (itself when it is in no menu).
  const MenuNode& root() const;
  // How many menus hold this node, directly or not: 0 at the top.
  std::size_t depth() const;
  // The levels this node spans: 1, plus the deepest of its items' levels.
  std::size_t levels() const;

  // Puts `nodes` into this menu before position `position` (0 to the item
  // count), in their order. Each must be an item in no menu, not this menu
  // nor one that holds it, named once, and must fit under max_menu_depth.
  // Nothing changes when one of them does not.
  [[nodiscard]] std::expected<void, std::string> insert(std::size_t position,
                                                        std::span<const std::shared_ptr<MenuNode>> nodes);
  // Takes `item` out of this menu; it must be one of its own items.
  [[nodiscard]] std::expected<void, std::string> remove(const MenuNode& item);
  // Takes out the item at `position` and hands it back.
  std::expected<std::shared_ptr<MenuNode>, std::string> remove_at(std::size_t position);

  // The first node below this one (depth first, in order) whose id is `id`.
  MenuNode* find_by_id(std::string_view id) const;
  // This node or the first one below it whose resource id is `rid`.
  MenuNode* find_by_rid(ResourceId rid);

  // "menu 4", "check item 9" ("a new submenu" before it has a rid): how
  // errors name the node.
  std::string describe() const;

 private:
  MenuNode(NodeKind kind, std::shared_ptr<NodeBudget> budget);

  NodeKind kind_;
  std::shared_ptr<NodeBudget> budget_;
  ResourceId rid_ = 0;
  std::string id_;
  std::string text_;
  bool enabled_ = true;
  bool checked_ = false;
  std::optional<Accelerator> accelerator_;
  IconPixels icon_;
  std::optional<PredefinedAction> action_;
  std::vector<std::shared_ptr<MenuNode>> items_;
  MenuNode* parent_ = nullptr;  // cleared by the parent when it goes
};

}  // namespace corvel::shell::menus
