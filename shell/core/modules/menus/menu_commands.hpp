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

#include "modules/command.hpp"
#include "modules/menus/menu_node.hpp"

namespace corvel::shell::menus {

// {"rid", "id", "kind"}.
Json node_summary(const MenuNode& node);

}  // namespace corvel::shell::menus
