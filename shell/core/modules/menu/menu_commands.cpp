#include "modules/menu/menu_commands.hpp"

#include <array>

#include "corvel/shell/access.hpp"

#include "modules/menu/default_menu.hpp"
#include "modules/menu/menu_args.hpp"
#include "modules/not_supported.hpp"
#include "modules/services/args.hpp"

namespace corvel::shell::menus {

namespace {

using NodePtr = std::shared_ptr<MenuNode>;

// One kind of item state, for the "has no ..." errors.
struct Capability {
  bool (*has)(NodeKind);
  std::string_view noun;     // "text"
  std::string_view article;  // "a text"
  std::string_view holders;  // "submenus, normal, check, icon and predefined items"
};

constexpr std::string_view text_holders = "submenus, normal, check, icon and predefined items";
constexpr Capability text_state{has_text, "text", "a text", text_holders};
constexpr Capability enabled_state{has_enabled, "enabled state", "an enabled state", text_holders};
constexpr Capability checked_state{has_checked, "checked state", "a checked state", "check items"};
constexpr Capability accelerator_state{has_accelerator, "accelerator", "an accelerator", "normal, check and icon items"};
constexpr Capability icon_state{has_icon, "icon", "an icon", "icon items"};
constexpr Capability items_state{has_items, "items", "items", "menus and submenus"};

// The node args["rid"], which must have `capability`.
Arg<NodePtr> node_with(const Json& args, const MenuCall& call, const Capability& capability) {
  auto node = node_arg(args, "rid", call);
  if (node && !capability.has((*node)->node_kind())) {
    return std::unexpected((*node)->describe() + " has no " + std::string{capability.noun} + "; only " +
                           std::string{capability.holders} + " have " + std::string{capability.article});
  }
  return node;
}

Json created(const NodePtr& node) { return Json{{"rid", node->rid()}, {"id", node->id()}}; }

// Makes the node a description names and enters it, and all it holds, into
// the table.
CommandResult make(const Json& description, const MenuCall& call) {
  NewNodes nodes{call};
  auto node = nodes.describe(description, "", 0);
  if (!node) {
    return std::unexpected(node.error());
  }
  if (auto entered = nodes.register_all(); !entered) {
    return std::unexpected(entered.error());
  }
  nodes.keep();
  return created(*node);
}

CommandResult new_node(const Json& args, const MenuCall& call) { return make(args, call); }

CommandResult create_default(const Json& args, const MenuCall& call) {
  if (auto object = services::check_object(args); !object) {
    return std::unexpected(object.error());
  }
  return make(default_menu_description(), call);
}

// Puts args["items"] into the menu args["rid"] at `position` (the end when
// none).
CommandResult put_items(const Json& args, const MenuCall& call, std::optional<std::size_t> position) {
  const auto menu = node_with(args, call, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  NewNodes nodes{call};
  const auto items = nodes.items(args, "items", (*menu)->depth() + 1);
  if (!items) {
    return std::unexpected(items.error());
  }
  if (auto entered = nodes.register_all(); !entered) {
    return std::unexpected(entered.error());
  }
  if (auto inserted = (*menu)->insert(position.value_or((*menu)->items().size()), *items); !inserted) {
    return std::unexpected(inserted.error());  // `nodes` closes the ids it entered
  }
  nodes.keep();
  call.menus.items_changed(**menu);
  return nullptr;
}

CommandResult append(const Json& args, const MenuCall& call) { return put_items(args, call, std::nullopt); }

CommandResult prepend(const Json& args, const MenuCall& call) { return put_items(args, call, 0); }

CommandResult insert(const Json& args, const MenuCall& call) {
  const auto position = position_arg(args, "position");
  if (!position) {
    return std::unexpected(position.error());
  }
  return put_items(args, call, *position);
}

CommandResult remove(const Json& args, const MenuCall& call) {
  const auto menu = node_with(args, call, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  const auto item = node_arg(args, "item", call);
  if (!item) {
    return std::unexpected(item.error());
  }
  if (auto removed = (*menu)->remove(**item); !removed) {
    return std::unexpected(removed.error());
  }
  call.menus.items_changed(**menu);
  return nullptr;
}

CommandResult remove_at(const Json& args, const MenuCall& call) {
  const auto menu = node_with(args, call, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  const auto position = position_arg(args, "position");
  if (!position) {
    return std::unexpected(position.error());
  }
  const auto removed = (*menu)->remove_at(*position);
  if (!removed) {
    return std::unexpected(removed.error());
  }
  call.menus.items_changed(**menu);
  return node_summary(**removed);
}

CommandResult items(const Json& args, const MenuCall& call) {
  const auto menu = node_with(args, call, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  Json summaries = Json::array();
  for (const auto& item : (*menu)->items()) {
    summaries.push_back(node_summary(*item));
  }
  return summaries;
}

CommandResult get(const Json& args, const MenuCall& call) {
  const auto menu = node_with(args, call, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  const auto id = services::string_arg(args, "id");
  if (!id) {
    return std::unexpected(id.error());
  }
  const MenuNode* found = (*menu)->find_by_id(*id);
  return found != nullptr ? node_summary(*found) : Json(nullptr);
}

CommandResult popup(const Json& args, const MenuCall& call) {
  const auto menu = node_with(args, call, items_state);
  if (!menu) {
    return std::unexpected(menu.error());
  }
  const auto at = popup_position_arg(args, "at");
  if (!at) {
    return std::unexpected(at.error());
  }
  if (auto window = own_window_arg(args, "window", call); !window) {
    return std::unexpected(window.error());
  }
  if (auto shown = call.menus.popup(*menu, *at, call.webview_label); !shown) {
    return std::unexpected(shown.error());
  }
  return nullptr;
}

CommandResult set_as_window_menu(const Json& args, const MenuCall& call) {
  if (auto window = own_window_arg(args, "window", call); !window) {
    return std::unexpected(window.error());
  }
  NodePtr menu;
  if (!args.contains("rid") || !args["rid"].is_null()) {
    auto node = node_arg(args, "rid", call);
    if (!node) {
      return std::unexpected(node.error());
    }
    menu = std::move(*node);
  }
  if (auto set = call.menus.set_window_menu(std::move(menu), call.webview_label); !set) {
    return std::unexpected(set.error());
  }
  return nullptr;
}

// The getters and setters of one kind of item state.
CommandResult read_state(const Json& args, const MenuCall& call, const Capability& capability, auto get_state) {
  const auto node = node_with(args, call, capability);
  if (!node) {
    return std::unexpected(node.error());
  }
  return Json(get_state(**node));
}

template <class Value, class Setter>
CommandResult write_state(const Json& args, const MenuCall& call, const Capability& capability, Arg<Value> value,
                          Setter set) {
  const auto node = node_with(args, call, capability);
  if (!node || !value) {
    return std::unexpected(!node ? node.error() : value.error());
  }
  set(**node, std::move(*value));
  call.menus.item_changed(**node);
  return nullptr;
}

CommandResult text(const Json& args, const MenuCall& call) {
  return read_state(args, call, text_state, [](const MenuNode& node) { return node.text(); });
}

CommandResult set_text(const Json& args, const MenuCall& call) {
  return write_state(args, call, text_state, text_arg(args, "text"),
                     [](MenuNode& node, std::string value) { node.set_text(std::move(value)); });
}

CommandResult is_enabled(const Json& args, const MenuCall& call) {
  return read_state(args, call, enabled_state, [](const MenuNode& node) { return node.enabled(); });
}

CommandResult set_enabled(const Json& args, const MenuCall& call) {
  return write_state(args, call, enabled_state, bool_arg(args, "enabled"),
                     [](MenuNode& node, bool value) { node.set_enabled(value); });
}

CommandResult is_checked(const Json& args, const MenuCall& call) {
  return read_state(args, call, checked_state, [](const MenuNode& node) { return node.checked(); });
}

CommandResult set_checked(const Json& args, const MenuCall& call) {
  return write_state(args, call, checked_state, bool_arg(args, "checked"),
                     [](MenuNode& node, bool value) { node.set_checked(value); });
}

CommandResult set_accelerator(const Json& args, const MenuCall& call) {
  return write_state(args, call, accelerator_state, accelerator_arg(args, "accelerator"),
                     [](MenuNode& node, std::optional<Accelerator> value) { node.set_accelerator(value); });
}

CommandResult set_icon(const Json& args, const MenuCall& call) {
  return write_state(args, call, icon_state, icon_arg(args, "icon", call),
                     [](MenuNode& node, IconPixels value) { node.set_icon(std::move(value)); });
}

template <std::string_view const& command>
CommandResult not_supported(const Json&, const MenuCall&) {
  return std::unexpected(modules::not_supported_here(command));
}

constexpr std::string_view set_as_app_menu = "set_as_app_menu";
constexpr std::string_view set_as_help_menu_for_nsapp = "set_as_help_menu_for_nsapp";
constexpr std::string_view set_as_windows_menu_for_nsapp = "set_as_windows_menu_for_nsapp";

constexpr std::array commands{
    MenuCommand{"new", new_node},
    MenuCommand{"create_default", create_default},
    MenuCommand{"append", append},
    MenuCommand{"prepend", prepend},
    MenuCommand{"insert", insert},
    MenuCommand{"remove", remove},
    MenuCommand{"remove_at", remove_at},
    MenuCommand{"items", items},
    MenuCommand{"get", get},
    MenuCommand{"popup", popup},
    MenuCommand{"set_as_window_menu", set_as_window_menu},
    MenuCommand{"text", text},
    MenuCommand{"set_text", set_text},
    MenuCommand{"is_enabled", is_enabled},
    MenuCommand{"set_enabled", set_enabled},
    MenuCommand{"is_checked", is_checked},
    MenuCommand{"set_checked", set_checked},
    MenuCommand{"set_accelerator", set_accelerator},
    MenuCommand{"set_icon", set_icon},
    MenuCommand{set_as_app_menu, not_supported<set_as_app_menu>},
    MenuCommand{set_as_help_menu_for_nsapp, not_supported<set_as_help_menu_for_nsapp>},
    MenuCommand{set_as_windows_menu_for_nsapp, not_supported<set_as_windows_menu_for_nsapp>},
};

}  // namespace

std::span<const MenuCommand> menu_commands() { return commands; }

CommandResult call_menu_command(std::string_view command, const Json& args, const MenuCall& call) {
  for (const auto& entry : commands) {
    if (entry.name == command) {
      return entry.run(args, call);
    }
  }
  return std::unexpected(command_not_found(command));
}

Json node_summary(const MenuNode& node) {
  return Json{{"rid", node.rid()}, {"id", node.id()}, {"kind", kind_name(node.node_kind())}};
}

}  // namespace corvel::shell::menus
