#pragma once
// The menu module: native menus that pages make, change, pop up and set as
// their window's menu bar. Menus and items are resources of the calling web
// view; a click on an item reaches the page as the event
// "corvel:menu-item-clicked" (menu_events.hpp).
//
//   new                  {description}                  -> {"rid", "id"}
//   create_default       {}                             -> {"rid", "id"} of a menu
//   append / prepend     {rid, items}                   -> null
//   insert               {rid, items, position}         -> null
//   remove               {rid, item: rid}               -> null
//   remove_at            {rid, position}                -> the removed item's summary
//   items                {rid}                          -> [summary, ...]
//   get                  {rid, id}                      -> summary | null
//   popup                {rid, at?: {x, y}, window?}    -> null
//   set_as_window_menu   {rid: rid | null, window?}     -> null
//   text / set_text      {rid} / {rid, text}            -> text / null
//   is_enabled / set_enabled   {rid} / {rid, enabled}   -> bool / null
//   is_checked / set_checked   {rid} / {rid, checked}   -> bool / null
//   set_accelerator      {rid, accelerator: text | null} -> null
//   set_icon             {rid, icon: icon | null}       -> null
//   set_as_app_menu, set_as_help_menu_for_nsapp, set_as_windows_menu_for_nsapp:
//                        "<command> is not supported on this platform"
// A summary is {"rid", "id", "kind"}. Descriptions, items and icons are as
// menu_args.hpp says; positions count from 0.

#include <span>
#include <string_view>

#include "modules/menu/menu_call.hpp"

namespace corvel::shell::menus {

struct MenuCommand {
  std::string_view name;
  CommandResult (*run)(const Json& args, const MenuCall& call);
};

inline constexpr std::string_view menu_module_name = "menu";

std::span<const MenuCommand> menu_commands();

// Runs `command`; one the module does not have answers
// "Command <command> not found".
CommandResult call_menu_command(std::string_view command, const Json& args, const MenuCall& call);

// {"rid", "id", "kind"}.
Json node_summary(const MenuNode& node);

}  // namespace corvel::shell::menus
