#pragma once
// Reading the menu commands' arguments. Every reader checks one field and
// names it, with its place in nested descriptions, in the page's error
// ("invalid args: \"items[1].text\" must be a string").
//
// Item descriptions (new, and inline in "items"):
//   {"kind": "normal" | "check" | "icon" | "separator" | "submenu" |
//            "predefined" | "menu",
//    "id"?: string,                       the page's name for it (default: its rid)
//    "text": string,                      normal, check, icon, submenu; optional
//                                         for predefined; "&" marks the mnemonic
//    "enabled"?: bool,                    default true
//    "checked"?: bool,                    check; default false
//    "accelerator"?: string | null,       normal, check, icon ("CmdOrCtrl+S")
//    "icon"?: icon | null,                icon
//    "action": string,                    predefined: "copy", "quit", ...
//    "items"?: [item, ...]}               menu, submenu
// An item in "items" is such a description or the rid of an item the page
// made before that is in no menu. An icon is an image's rid or
// {"rgba": base64 | [bytes], "width": n, "height": n}.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/command.hpp"
#include "modules/menus/window_menus.hpp"
#include "modules/resources/resource_table.hpp"

namespace corvel::shell::menus {

using modules::CallScope;

template <class T>
using Arg = std::expected<T, std::string>;

// The node whose rid is in args[name].
Arg<std::shared_ptr<MenuNode>> node_arg(const Json& args, std::string_view name, const CallScope& scope);
Arg<bool> bool_arg(const Json& args, std::string_view name);
Arg<std::size_t> position_arg(const Json& args, std::string_view name);
// A text of an item: at most max_text_bytes, no control characters.
Arg<std::string> text_arg(const Json& args, std::string_view name);
// A string, or null for none.
Arg<std::optional<Accelerator>> accelerator_arg(const Json& args, std::string_view name);
// An icon, or null for none.
Arg<IconPixels> icon_arg(const Json& args, std::string_view name, const CallScope& scope);
// Absent or null: at the pointer.
Arg<std::optional<LogicalPosition>> popup_position_arg(const Json& args, std::string_view name);
// Absent or null, or the label of the calling page's own window.
Arg<void> own_window_arg(const Json& args, std::string_view name, const CallScope& scope);

// The nodes one command makes: built from descriptions first, then entered
// into the resource table together, or not at all.
class NewNodes {
 public:
  explicit NewNodes(const CallScope& scope) : scope_(scope) {}
  NewNodes(const NewNodes&) = delete;
  NewNodes& operator=(const NewNodes&) = delete;
  // Closes the ids of a command that failed after register_all.
  ~NewNodes();

  // A node from the description `value`, named `path` in errors, for a
  // place `depth` menus deep.
  Arg<std::shared_ptr<MenuNode>> describe(const Json& value, const std::string& path, std::size_t depth);
  // The items of args[name]: one item or an array of them.
  Arg<std::vector<std::shared_ptr<MenuNode>>> items(const Json& args, std::string_view name, std::size_t depth);

  // Gives every new node its rid (and its id when it has none).
  Arg<void> register_all();
  // The command succeeded: the table keeps the nodes.
  void keep() { registered_.clear(); }

 private:
  Arg<std::vector<std::shared_ptr<MenuNode>>> items_of(const Json& value, const std::string& path, std::size_t depth);
  Arg<std::shared_ptr<MenuNode>> item(const Json& value, const std::string& path, std::size_t depth);
  Arg<void> fill(MenuNode& node, const Json& description, const std::string& path, std::size_t depth);

  const CallScope& scope_;
  std::vector<std::shared_ptr<MenuNode>> created_;
  std::vector<ResourceId> registered_;
};

}  // namespace corvel::shell::menus
