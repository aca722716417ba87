#pragma once
// The menu that menu|create_default makes, as an item description: File,
// Edit, View and Window submenus of predefined items.

#include <nlohmann/json.hpp>

namespace corvel::shell::menus {

nlohmann::json default_menu_description();

}  // namespace corvel::shell::menus
