#include "modules/menus/predefined.hpp"

#include <array>

namespace corvel::shell::menus {

namespace {

constexpr Accelerator ctrl(Key key, bool shift = false) {
  return Accelerator{Modifiers{.ctrl = true, .shift = shift}, key};
}

// In the order of PredefinedAction.
const std::array items{
    PredefinedItem{PredefinedAction::undo, "undo", "&Undo", ctrl(Key::z)},
    PredefinedItem{PredefinedAction::redo, "redo", "&Redo", ctrl(Key::z, true)},
    PredefinedItem{PredefinedAction::cut, "cut", "Cu&t", ctrl(Key::x)},
    PredefinedItem{PredefinedAction::copy, "copy", "&Copy", ctrl(Key::c)},
    PredefinedItem{PredefinedAction::paste, "paste", "&Paste", ctrl(Key::v)},
    PredefinedItem{PredefinedAction::select_all, "select_all", "Select &All", ctrl(Key::a)},
    PredefinedItem{PredefinedAction::minimize, "minimize", "Mi&nimize", std::nullopt},
    PredefinedItem{PredefinedAction::maximize, "maximize", "Ma&ximize", std::nullopt},
    PredefinedItem{PredefinedAction::fullscreen, "fullscreen", "&Full Screen", Accelerator{{}, Key::f11}},
    PredefinedItem{PredefinedAction::close_window, "close_window", "&Close Window", ctrl(Key::w)},
    PredefinedItem{PredefinedAction::quit, "quit", "&Quit", ctrl(Key::q)},
};

}  // namespace

const PredefinedItem* find_predefined(std::string_view name) {
  for (const auto& item : items) {
    if (item.name == name) {
      return &item;
    }
  }
  return nullptr;
}

bool is_editing_action(PredefinedAction action) { return action <= PredefinedAction::select_all; }

std::optional<std::string> editing_script(PredefinedAction action) {
  if (!is_editing_action(action)) {
    return std::nullopt;
  }
  // The command names of the document's execCommand: "undo", "selectAll".
  const std::string_view name = action == PredefinedAction::select_all ? "selectAll" : predefined_item(action).name;
  return "document.execCommand(\"" + std::string{name} + "\")";
}

const PredefinedItem& predefined_item(PredefinedAction action) { return items[static_cast<std::size_t>(action)]; }

std::string_view predefined_names() {
  return "undo, redo, cut, copy, paste, select_all, minimize, maximize, fullscreen, close_window, quit";
}

}  // namespace corvel::shell::menus
