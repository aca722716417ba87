#pragma once
// Predefined menu items: entries whose click the shell carries out itself
// (editing commands in the page, window commands, quitting), with the text
// and shortcut users know them by. The click still reaches the page as an
// event.

#include <optional>
#include <string>
#include <string_view>

#include "modules/menus/accelerator.hpp"

namespace corvel::shell::menus {

enum class PredefinedAction : unsigned char {
  // The editing actions first (is_editing_action).
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  minimize,
  maximize,
  fullscreen,
  close_window,
  quit,
};

struct PredefinedItem {
  PredefinedAction action;
  std::string_view name;          // as pages write it: "select_all"
  std::string_view default_text;  // "&" marks the mnemonic
  std::optional<Accelerator> accelerator;
};

// Undo, redo, cut, copy, paste and select all: what the web view does by
// itself when its shortcut is pressed in it.
bool is_editing_action(PredefinedAction action);

// The script that asks the page's document for an editing action
// ("document.execCommand(\"copy\")"), for platforms whose web view has no
// editing commands of its own; nothing for the other actions.
std::optional<std::string> editing_script(PredefinedAction action);

// The action named `name`, if there is one.
const PredefinedItem* find_predefined(std::string_view name);
const PredefinedItem& predefined_item(PredefinedAction action);
// "undo", "redo", ... for error texts.
std::string_view predefined_names();

}  // namespace corvel::shell::menus
