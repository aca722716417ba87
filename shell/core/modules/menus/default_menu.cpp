/*
 * Builds, as JSON, the description of a default menu bar: a top-level "menu" holding File, Edit,
 * View and Window submenus. The items are "predefined" entries carrying only an action, so the
 * reader in menu_args.cpp fills in their text and accelerator from the predefined table. One
 * separator object is reused wherever a separator is needed. The result has the same shape as a
 * page's own description and passes through the same checks.
 */
#include "modules/menus/default_menu.hpp"

#include <string_view>

namespace corvel::shell::menus {

nlohmann::json default_menu_description() {
  using Json = nlohmann::json;
  const auto predefined = [](std::string_view action) { return Json{{"kind", "predefined"}, {"action", action}}; };
  const auto submenu = [](std::string_view text, Json items) {
    return Json{{"kind", "submenu"}, {"text", text}, {"items", std::move(items)}};
  };
  const Json separator{{"kind", "separator"}};
  return Json{
      {"kind", "menu"},
      {"items", Json::array({
                    submenu("&File", Json::array({predefined("close_window"), predefined("quit")})),
                    submenu("&Edit", Json::array({predefined("undo"), predefined("redo"), separator, predefined("cut"),
                                                  predefined("copy"), predefined("paste"), separator,
                                                  predefined("select_all")})),
                    submenu("&View", Json::array({predefined("fullscreen")})),
                    submenu("&Window", Json::array({predefined("minimize"), predefined("maximize")})),
                })},
  };
}

}  // namespace corvel::shell::menus
