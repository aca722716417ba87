/*
 * Reads and checks the JSON arguments of menu commands. Each reader returns an Arg holding either
 * the value or error text that names the failing JSON path, such as "items[2].text". NewNodes
 * builds menu trees from descriptions: items or describe leads to fill, which calls items_of and
 * item for the children and recurses with the depth plus one. Every node it creates is collected
 * in created_ and only becomes a resource when register_all runs. The destructor closes each rid
 * that register_all recorded in registered_. Items given as a number are existing resources,
 * looked up by rid and never added to created_.
 */
#include "modules/menus/menu_args.hpp"

#include <cmath>
#include <utility>

#include "modules/menus/menu_icon.hpp"
#include "modules/services/args.hpp"
#include "modules/services/image_resource.hpp"

namespace corvel::shell::menus {

namespace {

// This bound must match the range quoted in read_coordinate's error text.
constexpr double max_popup_coordinate = 1'000'000;

// Gives, for example: invalid args: "items[0].text" must be a string.
std::unexpected<std::string> invalid(std::string_view path, std::string_view rule) {
  return std::unexpected("invalid args: \"" + std::string{path} + "\" " + std::string{rule});
}

// args[name], which must be there.
Arg<const Json*> field(const Json& args, std::string_view name) {
  // A non-object args value gets check_object's error first. A field that is present but null
  // counts as present here, unlike optional_field.
  if (auto object = services::check_object(args); !object) {
    return std::unexpected(object.error());
  }
  const auto found = args.find(name);
  if (found == args.end()) {
    return invalid(name, "is missing");
  }
  return &*found;
}

// args[name], or nothing when it is absent or null.
Arg<const Json*> optional_field(const Json& args, std::string_view name) {
  if (auto object = services::check_object(args); !object) {
    return std::unexpected(object.error());
  }
  const auto found = args.find(name);
  // Absent and null both give nullptr, which callers treat as "not given".
  return found == args.end() || found->is_null() ? nullptr : &*found;
}

// Requires the field to be present and passes its value to `read` together with `name` as the
// error path.
template <class T, class Read>
Arg<T> read_field(const Json& args, std::string_view name, Read read) {
  const auto value = field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  return read(**value, name);
}

// Rejects bytes below 0x20, which includes tab and newline, and 0x7f. Bytes of 0x80 and above
// pass, so UTF-8 text is allowed.
bool has_control_character(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      return true;
    }
  }
  return false;
}

// An empty string passes; only its length and control bytes are checked.
Arg<std::string> read_text(const Json& value, std::string_view path) {
  if (!value.is_string()) {
    return invalid(path, "must be a string");
  }
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() > max_text_bytes) {
    return invalid(path, "must be at most " + std::to_string(max_text_bytes) + " bytes long");
  }
  if (has_control_character(text)) {
    return invalid(path, "must not contain control characters");
  }
  return text;
}

// An id must have 1 to max_id_bytes bytes; unlike text, its control bytes are not checked.
Arg<std::string> read_id(const Json& value, std::string_view path) {
  if (!value.is_string() || value.get_ref<const std::string&>().empty() ||
      value.get_ref<const std::string&>().size() > max_id_bytes) {
    return invalid(path, "must be a string of 1 to " + std::to_string(max_id_bytes) + " bytes");
  }
  return value.get<std::string>();
}

Arg<bool> read_bool(const Json& value, std::string_view path) {
  if (!value.is_boolean()) {
    return invalid(path, "must be true or false");
  }
  return value.get<bool>();
}

// null means "no shortcut". A parse error is passed on with parse_accelerator's own message, which
// quotes the text but not `path`.
Arg<std::optional<Accelerator>> read_accelerator(const Json& value, std::string_view path) {
  if (value.is_null()) {
    return std::nullopt;
  }
  if (!value.is_string()) {
    return invalid(path, "must be a string such as \"CmdOrCtrl+S\", or null");
  }
  const auto accelerator = parse_accelerator(value.get_ref<const std::string&>());
  if (!accelerator) {
    return std::unexpected(accelerator.error());
  }
  return *accelerator;
}

// Three forms are accepted: null gives an empty IconPixels; an unsigned integer is the rid of an
// ImageResource of the caller; an object gives raw RGBA bytes. Both images are fitted to
// max_icon_side. A negative or fractional number is not unsigned and gets the final error.
Arg<IconPixels> read_icon(const Json& value, std::string_view path, const CallScope& scope) {
  if (value.is_null()) {
    return IconPixels{};
  }
  if (value.is_number_unsigned()) {
    const auto image = scope.resources.get<services::ImageResource>(value.get<std::uint64_t>());
    if (!image) {
      return std::unexpected(image.error());
    }
    return fit_icon((*image)->image(), max_icon_side);
  }
  if (value.is_object()) {
    auto rgba = services::bytes_arg(value, "rgba");
    const auto width = services::integer_arg(value, "width");
    const auto height = services::integer_arg(value, "height");
    if (!rgba || !width || !height) {
      // Reports the first failure in the order rgba, width, height.
      return std::unexpected(!rgba ? rgba.error() : !width ? width.error() : height.error());
    }
    const auto image = images::make_image(std::move(*rgba), *width, *height);
    if (!image) {
      return std::unexpected(image.error());
    }
    return fit_icon(*image, max_icon_side);
  }
  return invalid(path, "must be an image rid, {\"rgba\", \"width\", \"height\"} or null");
}

// NaN and infinity fail the isfinite test; integers pass, since is_number covers them.
Arg<double> read_coordinate(const Json& value, std::string_view path) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) ||
      std::abs(value.get<double>()) > max_popup_coordinate) {
    return invalid(path, "must be a number from -1000000 to 1000000");
  }
  return value.get<double>();
}

// The fields a description of `kind` may have.
bool applies(NodeKind kind, std::string_view key) {
  if (key == "kind" || key == "id") {
    return true;
  }
  if (key == "text" || key == "enabled") {
    return has_text(kind);
  }
  if (key == "checked") {
    return has_checked(kind);
  }
  if (key == "accelerator") {
    return has_accelerator(kind);
  }
  if (key == "icon") {
    return has_icon(kind);
  }
  if (key == "action") {
    return kind == NodeKind::predefined;
  }
  if (key == "items") {
    return has_items(kind);
  }
  return false;
}

// For example, "" with "kind" gives "kind", and "items[1]" with "text" gives "items[1].text".
std::string join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string{key} : path + "." + std::string{key};
}

}  // namespace

// The rid is read with integer_arg and looked up as a MenuNode among the caller's resources; a
// lookup error is returned unchanged.
Arg<std::shared_ptr<MenuNode>> node_arg(const Json& args, std::string_view name, const CallScope& scope) {
  if (auto object = services::check_object(args); !object) {
    return std::unexpected(object.error());
  }
  const auto rid = services::integer_arg(args, name);
  if (!rid) {
    return std::unexpected(rid.error());
  }
  return scope.resources.get<MenuNode>(*rid);
}

Arg<bool> bool_arg(const Json& args, std::string_view name) { return read_field<bool>(args, name, read_bool); }

// Only checks that the value is an integer; comparing it with any menu's item count is left to the
// command.
Arg<std::size_t> position_arg(const Json& args, std::string_view name) {
  if (auto object = services::check_object(args); !object) {
    return std::unexpected(object.error());
  }
  const auto position = services::integer_arg(args, name);
  if (!position) {
    return std::unexpected(position.error());
  }
  return static_cast<std::size_t>(*position);
}

Arg<std::string> text_arg(const Json& args, std::string_view name) {
  return read_field<std::string>(args, name, read_text);
}

// The field must be present, but it may be null to clear the shortcut.
Arg<std::optional<Accelerator>> accelerator_arg(const Json& args, std::string_view name) {
  return read_field<std::optional<Accelerator>>(args, name, read_accelerator);
}

Arg<IconPixels> icon_arg(const Json& args, std::string_view name, const CallScope& scope) {
  return read_field<IconPixels>(
      args, name, [&](const Json& value, std::string_view path) { return read_icon(value, path, scope); });
}

// Absent or null gives nullopt. An object needs both x and y, which are checked in that order with
// paths such as "at.x"; any other keys in it are ignored.
Arg<std::optional<LogicalPosition>> popup_position_arg(const Json& args, std::string_view name) {
  const auto value = optional_field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  if (*value == nullptr) {
    return std::nullopt;
  }
  const Json& at = **value;
  if (!at.is_object()) {
    return invalid(name, "must be {\"x\": number, \"y\": number} or null");
  }
  const std::string prefix{name};
  LogicalPosition position;
  for (const auto& [key, target] : {std::pair{"x", &position.x}, std::pair{"y", &position.y}}) {
    const auto found = at.find(key);
    if (found == at.end()) {
      return invalid(prefix + "." + key, "is missing");
    }
    const auto coordinate = read_coordinate(*found, prefix + "." + key);
    if (!coordinate) {
      return std::unexpected(coordinate.error());
    }
    *target = *coordinate;
  }
  return position;
}

// Lets a page name its own window, or leave the field out or null; any other label is refused.
// Nothing is returned because the command already has the caller's window.
Arg<void> own_window_arg(const Json& args, std::string_view name, const CallScope& scope) {
  const auto value = optional_field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  if (*value == nullptr) {
    return {};
  }
  if (!(*value)->is_string() || (*value)->get_ref<const std::string&>() != scope.window_label) {
    return invalid(name, "must be the label of the calling page's own window (\"" + std::string{scope.window_label} +
                             "\"), or be left out");
  }
  return {};
}

NewNodes::~NewNodes() {
  for (const ResourceId rid : registered_) {
    // Undoing this call's own registrations: an id already closed needs no undoing.
    (void)scope_.resources.close(rid);
  }
}

// A top-level description (empty path) gets a generic error. Depth is checked before kind, so a
// description nested too deep fails even if it is otherwise valid.
Arg<std::shared_ptr<MenuNode>> NewNodes::describe(const Json& value, const std::string& path, std::size_t depth) {
  if (!value.is_object()) {
    return path.empty() ? std::unexpected(std::string{"invalid args: expected an object"})
                        : invalid(path, "must be an item description object");
  }
  if (depth > max_menu_depth) {
    return std::unexpected("menus nest at most " + std::to_string(max_menu_depth) + " levels deep; \"" + path +
                           "\" is deeper");
  }
  const auto kind_field = value.find("kind");
  if (kind_field == value.end() || !kind_field->is_string() || !kind_named(kind_field->get_ref<const std::string&>())) {
    return invalid(join(path, "kind"),
                   "must be one of \"menu\", \"submenu\", \"normal\", \"check\", \"icon\", \"separator\", "
                   "\"predefined\"");
  }
  const NodeKind kind = *kind_named(kind_field->get_ref<const std::string&>());
  // Making the node counts against the caller's menu budget, and that error is returned as it is.
  auto node = MenuNode::make(kind, scope_.menus->budget());
  if (!node) {
    return node;
  }
  // The parent is recorded before fill creates its children, so register_all adds parents before
  // their children. A node stays in created_ even if its fill then fails.
  created_.push_back(*node);
  if (auto filled = fill(**node, value, path, depth); !filled) {
    return std::unexpected(filled.error());
  }
  return node;
}

// The first loop rejects every key that does not apply before any value is read, so a misplaced
// key is reported even when an earlier field is also bad.
Arg<void> NewNodes::fill(MenuNode& node, const Json& description, const std::string& path, std::size_t depth) {
  const NodeKind kind = node.node_kind();
  for (const auto& [key, value] : description.items()) {
    if (!applies(kind, key)) {
      return invalid(join(path, key), "does not apply to a " + std::string{kind_name(kind)} + " item");
    }
  }
  const auto read = [&](std::string_view key, auto reader, auto apply) -> Arg<void> {
    const auto found = description.find(key);
    if (found == description.end()) {
      return {};
    }
    auto value = reader(*found, join(path, key));
    if (!value) {
      return std::unexpected(value.error());
    }
    apply(std::move(*value));
    return {};
  };
  // A predefined action sets the default text and accelerator; "text" and "accelerator" fields,
  // where applies allows them, are read later and replace those defaults.
  if (kind == NodeKind::predefined) {
    const auto action = description.find("action");
    const auto* predefined = action != description.end() && action->is_string()
                                 ? find_predefined(action->get_ref<const std::string&>())
                                 : nullptr;
    if (predefined == nullptr) {
      return invalid(join(path, "action"), "must be one of " + std::string{predefined_names()});
    }
    node.set_action(predefined->action);
    node.set_text(std::string{predefined->default_text});
    node.set_accelerator(predefined->accelerator);
  } else if (has_text(kind) && !description.contains("text")) {
    return invalid(join(path, "text"), "is missing");
  }
  const auto icon_reader = [&](const Json& value, std::string_view at) { return read_icon(value, at, scope_); };
  // Children are read one level deeper, which is how depth reaches max_menu_depth.
  const auto items_reader = [&](const Json& value, std::string_view at) {
    return items_of(value, std::string{at}, depth + 1);
  };
  std::vector<std::shared_ptr<MenuNode>> children;
  // In this order, so the first bad field is the one reported.
  if (auto step = read("id", read_id, [&](std::string id) { node.set_id(std::move(id)); }); !step) {
    return step;
  }
  if (auto step = read("text", read_text, [&](std::string text) { node.set_text(std::move(text)); }); !step) {
    return step;
  }
  if (auto step = read("enabled", read_bool, [&](bool enabled) { node.set_enabled(enabled); }); !step) {
    return step;
  }
  if (auto step = read("checked", read_bool, [&](bool checked) { node.set_checked(checked); }); !step) {
    return step;
  }
  if (auto step = read("accelerator", read_accelerator,
                       [&](std::optional<Accelerator> shortcut) { node.set_accelerator(shortcut); });
      !step) {
    return step;
  }
  if (auto step = read("icon", icon_reader, [&](IconPixels icon) { node.set_icon(std::move(icon)); }); !step) {
    return step;
  }
  if (auto step = read("items", items_reader, [&](auto nodes) { children = std::move(nodes); }); !step) {
    return step;
  }
  // All children are inserted at position 0 in one call, keeping their listed order; an insert
  // error fails the whole description.
  return children.empty() ? Arg<void>{} : node.insert(0, children);
}

Arg<std::vector<std::shared_ptr<MenuNode>>> NewNodes::items(const Json& args, std::string_view name,
                                                            std::size_t depth) {
  const auto value = field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  return items_of(**value, std::string{name}, depth);
}

// A single value that is not an array becomes a list of one item and keeps the path without an
// index, as in "items" rather than "items[0]".
Arg<std::vector<std::shared_ptr<MenuNode>>> NewNodes::items_of(const Json& value, const std::string& path,
                                                               std::size_t depth) {
  std::vector<std::shared_ptr<MenuNode>> nodes;
  if (!value.is_array()) {
    auto node = item(value, path, depth);
    if (!node) {
      return std::unexpected(node.error());
    }
    nodes.push_back(std::move(*node));
    return nodes;
  }
  nodes.reserve(value.size());
  for (std::size_t index = 0; index < value.size(); ++index) {
    auto node = item(value[index], path + "[" + std::to_string(index) + "]", depth);
    if (!node) {
      return std::unexpected(node.error());
    }
    nodes.push_back(std::move(*node));
  }
  return nodes;
}

Arg<std::shared_ptr<MenuNode>> NewNodes::item(const Json& value, const std::string& path, std::size_t depth) {
  if (value.is_number_unsigned()) {
    return scope_.resources.get<MenuNode>(value.get<std::uint64_t>());
  }
  if (!value.is_object()) {
    return invalid(path, "must be an item's rid or an item description");
  }
  // Only a "kind" that equals the string "menu" is caught here; a kind that is not a string goes
  // on to describe's error.
  if (const auto kind = value.find("kind"); kind != value.end() && *kind == "menu") {
    return invalid(join(path, "kind"), "cannot be \"menu\" inside a menu; use \"submenu\"");
  }
  return describe(value, path, depth);
}

// Adds the nodes in created_ order and stops at the first failure. A node with no id gets its rid
// in decimal, so rid 17 gives the id "17".
Arg<void> NewNodes::register_all() {
  for (const auto& node : created_) {
    const auto rid = scope_.resources.add(node);
    if (!rid) {
      return std::unexpected(rid.error());  // the destructor closes the ones entered
    }
    registered_.push_back(*rid);
    node->set_rid(*rid);
    if (node->id().empty()) {
      node->set_id(std::to_string(*rid));
    }
  }
  return {};
}

}  // namespace corvel::shell::menus
