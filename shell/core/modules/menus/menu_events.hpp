#pragma once
// The event that tells a page about a click on one of its menu items. It
// goes to the web view whose page made the menu:
//
//   corvel:menu-item-clicked  {"id": text, "rid": n, "window": label,
//                              "checked"?: bool, "action"?: text}
//   "checked" is a check item's new state; "action" names a predefined
//   item's action ("copy", "quit", ...), which the shell carries out.

#include <string_view>

#include <nlohmann/json.hpp>

#include "modules/menus/window_menus.hpp"

namespace corvel::shell::menus {

inline constexpr std::string_view menu_item_clicked = "corvel:menu-item-clicked";

nlohmann::json click_payload(const MenuClick& click, std::string_view window_label);

}  // namespace corvel::shell::menus
