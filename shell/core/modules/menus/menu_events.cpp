/*
 * Builds a click's event payload: "id", "rid" and "window" always, "checked" when the click
 * carries a state, and "action" as the predefined action's name.
 */
#include "modules/menus/menu_events.hpp"

namespace corvel::shell::menus {

nlohmann::json click_payload(const MenuClick& click, std::string_view window_label) {
  nlohmann::json payload{{"id", click.item_id}, {"rid", click.rid}, {"window", window_label}};
  if (click.checked) {
    payload["checked"] = *click.checked;
  }
  if (click.action) {
    payload["action"] = predefined_item(*click.action).name;
  }
  return payload;
}

}  // namespace corvel::shell::menus
