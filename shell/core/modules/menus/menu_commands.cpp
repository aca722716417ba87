/*
 * Implements the menu module's commands. Each handler reads its arguments with the menu_args
 * readers and finds its target node through node_with, which also checks that the node's kind has
 * the state involved. It then changes the MenuNode tree and tells scope.menus what changed, so the
 * native menus follow. Commands that create nodes go through NewNodes in a fixed order: build,
 * register_all, the tree change, then keep. An early return before keep leaves the registered ids
 * for the NewNodes destructor to close. The commands array maps each command name to its handler,
 * and three names always answer with not_supported.
 */
#include "modules/menus/menu_commands.hpp"

#include <array>

#include "corvel/expected.hpp"
#include "modules/menus/default_menu.hpp"
#include "modules/menus/menu_args.hpp"
#include "modules/not_supported.hpp"
#include "modules/tables.hpp"
#include "modules/services/args.hpp"

namespace corvel::shell::menus {

namespace {

using modules::Command;
using modules::not_supported;
using NodePtr = std::shared_ptr<MenuNode>;

// One kind of item state, for the "has no ..." errors.
struct Capability {
  // Which kinds carry this state; node_with applies it to the found node's node_kind().
  bool (*has)(NodeKind);
  std::string_view noun;     // "text"
  std::string_view article;  // "a text"
  std::string_view holders;  // "submenus, normal, check, icon and predefined items"
};

// Text and enabled state share one list because has_enabled is defined as has_text.
constexpr std::string_view text_holders = "submenus, normal, check, icon and predefined items";
constexpr Capability text_state{has_text, "text", "a text", text_holders};
constexpr Capability enabled_state{has_enabled, "enabled state", "an enabled state", text_holders};
constexpr Capability checked_state{has_checked, "checked state", "a checked state", "check items"};
constexpr Capability accelerator_state{has_accelerator, "accelerator", "an accelerator",
                                       "normal, check and icon items"};
constexpr Capability icon_state{has_icon, "icon", "an icon", "icon items"};
constexpr Capability items_state{has_items, "items", "items", "menus and submenus"};

// The node args["rid"], which must have `capability`.
Arg<NodePtr> node_with(const Json& args, const CallScope& scope, const Capability& capability) {
  // An error from node_arg passes through unchanged; only a node that was found is checked. For
  // example, a menu gives "menu 4 has no text; only submenus, normal, check, icon and predefined
  // items have a text".
  auto node = node_arg(args, "rid", scope);
  if (node && !capability.has((*node)->node_kind())) {
    return std::unexpected((*node)->describe() + " has no " + std::string{capability.noun} + "; only " +
                           std::string{capability.holders} + " have " + std::string{capability.article});
  }
  return node;
}

// The reply of new and create_default. The id is read after register_all, which gives a node
// without one its default id.
Json created(const NodePtr& node) { return Json{{"rid", node->rid()}, {"id", node->id()}}; }

// Makes the node a description names and enters it, and all it holds, into
// the table.
CommandResult make(const Json& description, const CallScope& scope) {
  // describe only builds nodes; nothing enters the table until register_all. A failed description
  // therefore drops the built nodes without closing any ids.
  NewNodes nodes{scope};
  auto node = nodes.describe(description, "", 0);
  if (!node) {
    return std::unexpected(node.error());
  }
  if (auto entered = nodes.register_all(); !entered) {
    return std::unexpected(entered.error());
  }
  // keep comes last: any return before it leaves the registered ids for the NewNodes destructor to
  // close.
  nodes.keep();
  return created(*node);
}

// The whole args object is the description.
CommandResult new_node(const Json& args, const CallScope& scope) { return make(args, scope); }

CommandResult create_default(const Json& args, const CallScope& scope) {
  // The args are only checked with services::check_object and their fields are never read; the
  // description always comes from default_menu_description.
  if (auto object = services::check_object(args); !object) {
    return std::unexpected(object.error());
  }
  return make(default_menu_description(), scope);
}

// Puts args["items"] into the menu args["rid"] at `position` (the end when
// none).
CommandResult put_items(const Json& args, const CallScope& scope, std::optional<std::size_t> position) {
  // Only menus and submenus pass, since items_state uses has_items.
  const auto menu = node_with(args, scope, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  NewNodes nodes{scope};
  // The depth is where the new items will sit, one below the menu, so nesting inside their
  // descriptions is checked against the real place.
  const auto items = nodes.items(args, "items", (*menu)->depth() + 1);
  if (!items) {
    return std::unexpected(items.error());
  }
  if (auto entered = nodes.register_all(); !entered) {
    return std::unexpected(entered.error());
  }
  // register_all runs first, so insert's errors can name the new items by rid. insert changes
  // nothing when it fails. With no position the items go at items().size(): for a menu of 3 items,
  // at position 3, after the last.
  if (auto inserted = (*menu)->insert(position.value_or((*menu)->items().size()), *items); !inserted) {
    return std::unexpected(inserted.error());  // `nodes` closes the ids it entered
  }
  nodes.keep();
  // Reported only after the tree and table are final, so the natives rebuild from the committed
  // state.
  scope.menus->items_changed(**menu);
  return nullptr;
}

CommandResult append(const Json& args, const CallScope& scope) { return put_items(args, scope, std::nullopt); }

// Position 0 puts the items, in their given order, before every existing item.
CommandResult prepend(const Json& args, const CallScope& scope) { return put_items(args, scope, 0); }

CommandResult insert(const Json& args, const CallScope& scope) {
  const auto position = position_arg(args, "position");
  if (!position) {
    return std::unexpected(position.error());
  }
  return put_items(args, scope, *position);
}

CommandResult remove(const Json& args, const CallScope& scope) {
  const auto menu = node_with(args, scope, items_state);
  // Both arguments are read before either error is reported; first_failure gives an error result
  // when either read failed.
  const auto item = node_arg(args, "item", scope);
  if (auto failed = first_failure(menu, item)) {
    return *failed;
  }
  // MenuNode::remove looks only at the menu's direct items, so an item nested in a submenu fails
  // here.
  if (auto removed = (*menu)->remove(**item); !removed) {
    return std::unexpected(removed.error());
  }
  scope.menus->items_changed(**menu);
  return nullptr;
}

CommandResult remove_at(const Json& args, const CallScope& scope) {
  const auto menu = node_with(args, scope, items_state);
  const auto position = position_arg(args, "position");
  if (auto failed = first_failure(menu, position)) {
    return *failed;
  }
  // remove_at hands back the removed node, so the reply can still summarise it after it has left
  // the menu.
  const auto removed = (*menu)->remove_at(*position);
  if (!removed) {
    return std::unexpected(removed.error());
  }
  scope.menus->items_changed(**menu);
  return node_summary(**removed);
}

CommandResult items(const Json& args, const CallScope& scope) {
  const auto menu = node_with(args, scope, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  // Starting from an explicit array makes an empty menu answer [] rather than null.
  Json summaries = Json::array();
  for (const auto& item : (*menu)->items()) {
    summaries.push_back(node_summary(*item));
  }
  return summaries;
}

CommandResult get(const Json& args, const CallScope& scope) {
  const auto menu = node_with(args, scope, items_state);
  const auto id = services::string_arg(args, "id");
  if (auto failed = first_failure(menu, id)) {
    return *failed;
  }
  // find_by_id searches every level below the menu, depth first, but not the menu itself. It
  // answers null when nothing matches.
  const MenuNode* found = (*menu)->find_by_id(*id);
  return found != nullptr ? node_summary(*found) : Json(nullptr);
}

CommandResult popup(const Json& args, const CallScope& scope) {
  const auto menu = node_with(args, scope, items_state);
  const auto at = popup_position_arg(args, "at");
  // The window argument is only validated. The menu always pops up in the calling web view,
  // scope.webview_label.
  if (auto failed = first_failure(menu, at, own_window_arg(args, "window", scope))) {
    return *failed;
  }
  if (auto shown = scope.menus->popup(*menu, *at, scope.webview_label); !shown) {
    return std::unexpected(shown.error());
  }
  return nullptr;
}

CommandResult set_as_window_menu(const Json& args, const CallScope& scope) {
  if (auto window = own_window_arg(args, "window", scope); !window) {
    return std::unexpected(window.error());
  }
  NodePtr menu;
  // Only an explicit null skips the lookup and hands set_window_menu an empty pointer. An absent
  // rid still goes through node_arg and its checks.
  if (!args.contains("rid") || !args["rid"].is_null()) {
    auto node = node_arg(args, "rid", scope);
    if (!node) {
      return std::unexpected(node.error());
    }
    menu = std::move(*node);
  }
  if (auto set = scope.menus->set_window_menu(std::move(menu), scope.webview_label); !set) {
    return std::unexpected(set.error());
  }
  return nullptr;
}

// The getters and setters of one kind of item state.
CommandResult read_state(const Json& args, const CallScope& scope, const Capability& capability, auto get_state) {
  const auto node = node_with(args, scope, capability);
  if (!node) {
    return std::unexpected(node.error());
  }
  return Json(get_state(**node));
}

template <class Value, class Setter>
CommandResult write_state(const Json& args, const CallScope& scope, const Capability& capability, Arg<Value> value,
                          Setter set) {
  // The caller has already parsed `value` before the node is looked up. The setter runs only when
  // both succeeded, and item_changed follows so the natives pick up the new state.
  const auto node = node_with(args, scope, capability);
  if (auto failed = first_failure(node, value)) {
    return *failed;
  }
  set(**node, std::move(*value));
  scope.menus->item_changed(**node);
  return nullptr;
}

CommandResult text(const Json& args, const CallScope& scope) {
  return read_state(args, scope, text_state, [](const MenuNode& node) { return node.text(); });
}

CommandResult set_text(const Json& args, const CallScope& scope) {
  return write_state(args, scope, text_state, text_arg(args, "text"),
                     [](MenuNode& node, std::string value) { node.set_text(std::move(value)); });
}

CommandResult is_enabled(const Json& args, const CallScope& scope) {
  return read_state(args, scope, enabled_state, [](const MenuNode& node) { return node.enabled(); });
}

CommandResult set_enabled(const Json& args, const CallScope& scope) {
  return write_state(args, scope, enabled_state, bool_arg(args, "enabled"),
                     [](MenuNode& node, bool value) { node.set_enabled(value); });
}

CommandResult is_checked(const Json& args, const CallScope& scope) {
  return read_state(args, scope, checked_state, [](const MenuNode& node) { return node.checked(); });
}

CommandResult set_checked(const Json& args, const CallScope& scope) {
  return write_state(args, scope, checked_state, bool_arg(args, "checked"),
                     [](MenuNode& node, bool value) { node.set_checked(value); });
}

// A null accelerator arrives as nullopt and clears the node's accelerator.
CommandResult set_accelerator(const Json& args, const CallScope& scope) {
  return write_state(args, scope, accelerator_state, accelerator_arg(args, "accelerator"),
                     [](MenuNode& node, std::optional<Accelerator> value) { node.set_accelerator(value); });
}

CommandResult set_icon(const Json& args, const CallScope& scope) {
  return write_state(args, scope, icon_state, icon_arg(args, "icon", scope),
                     [](MenuNode& node, IconPixels value) { node.set_icon(std::move(value)); });
}

// Named constants, so that one value serves both as the command name and as not_supported's
// template argument.
constexpr std::string_view set_as_app_menu = "set_as_app_menu";
constexpr std::string_view set_as_help_menu_for_nsapp = "set_as_help_menu_for_nsapp";
constexpr std::string_view set_as_windows_menu_for_nsapp = "set_as_windows_menu_for_nsapp";

// The lookup table of the module: each command name appears once, mapped to its handler.
constexpr std::array commands{
    Command{"new", new_node},
    Command{"create_default", create_default},
    Command{"append", append},
    Command{"prepend", prepend},
    Command{"insert", insert},
    Command{"remove", remove},
    Command{"remove_at", remove_at},
    Command{"items", items},
    Command{"get", get},
    Command{"popup", popup},
    Command{"set_as_window_menu", set_as_window_menu},
    Command{"text", text},
    Command{"set_text", set_text},
    Command{"is_enabled", is_enabled},
    Command{"set_enabled", set_enabled},
    Command{"is_checked", is_checked},
    Command{"set_checked", set_checked},
    Command{"set_accelerator", set_accelerator},
    Command{"set_icon", set_icon},
    Command{set_as_app_menu, not_supported<set_as_app_menu>},
    Command{set_as_help_menu_for_nsapp, not_supported<set_as_help_menu_for_nsapp>},
    Command{set_as_windows_menu_for_nsapp, not_supported<set_as_windows_menu_for_nsapp>},
};

}  // namespace

// The span views a namespace-scope constexpr array, so it stays valid for the whole program.
std::span<const modules::Command> menu_commands() { return commands; }

// The kind is the page's name ("check"), not the resource name ("check menu item") that
// MenuNode::kind gives.
Json node_summary(const MenuNode& node) {
  return Json{{"rid", node.rid()}, {"id", node.id()}, {"kind", kind_name(node.node_kind())}};
}

}  // namespace corvel::shell::menus
