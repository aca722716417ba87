// The menu module's commands over a recording native side: making menus,
// changing them, what the window's native menu bar is told, clicks, and the
// errors for bad arguments.

#include <gtest/gtest.h>

#include <set>

#include "menu_harness.hpp"
#include "modules/menus/menu_events.hpp"
#include "modules/menus/unavailable_menus.hpp"
#include "modules/services/image_resource.hpp"

namespace corvel::shell::menus {
namespace {

using testing::MenuHarness;

// A File menu with three items and an Edit submenu holding one.
const Json file_menu = Json::parse(R"({
  "kind": "menu", "id": "bar",
  "items": [
    {"kind": "submenu", "text": "&File", "id": "file", "items": [
      {"kind": "normal", "text": "&Open", "id": "open", "accelerator": "CmdOrCtrl+O"},
      {"kind": "check", "text": "Auto&save", "id": "autosave", "checked": true},
      {"kind": "separator"},
      {"kind": "predefined", "action": "quit", "id": "quit"}
    ]},
    {"kind": "submenu", "text": "&Edit", "id": "edit", "enabled": false, "items": [
      {"kind": "normal", "text": "Find", "id": "find", "enabled": false}
    ]}
  ]})");

TEST(MenuCommands, NewMakesEachKindWithItsState) {
  MenuHarness h;
  // The answer to `new` is the created node's rid and its id; rids are handed out from 1 in the
  // order nodes are made, so this check item is rid 1.
  const Json created = h.ok("new", {{"kind", "check"}, {"text", "Wrap"}, {"checked", true}, {"id", "wrap"}});
  EXPECT_EQ(created, (Json{{"rid", 1}, {"id", "wrap"}}));
  EXPECT_EQ(h.ok("text", {{"rid", 1}}), "Wrap");
  EXPECT_EQ(h.ok("is_checked", {{"rid", 1}}), true);
  EXPECT_EQ(h.ok("is_enabled", {{"rid", 1}}), true);

  // Without an id of its own a node is named by its rid.
  EXPECT_EQ(h.ok("new", {{"kind", "normal"}, {"text", "Plain"}, {"enabled", false}}), (Json{{"rid", 2}, {"id", "2"}}));
  // The plain item was described with `"enabled": false`. Creating it leaves the earlier check
  // item's checked state untouched, as the next line shows.
  EXPECT_EQ(h.ok("is_enabled", {{"rid", 2}}), false);
  EXPECT_EQ(h.ok("is_checked", {{"rid", 1}}), true);

  // A predefined item takes its text and shortcut from its action.
  h.make({{"kind", "predefined"}, {"action", "copy"}});
  // The predefined copy item gets its text `&Copy` from the action. It is rid 3 because it follows
  // the check item (1) and the plain item (2).
  EXPECT_EQ(h.ok("text", {{"rid", 3}}), "&Copy");
  // A `text` given with a predefined action overrides the action's own text.
  h.make({{"kind", "predefined"}, {"action", "select_all"}, {"text", "Everything"}});
  EXPECT_EQ(h.ok("text", {{"rid", 4}}), "Everything");
  // Each `new` of a single description added exactly one resource, so four calls leave four
  // entries.
  EXPECT_EQ(h.table.size(), 4u);
}

// Rids follow a depth-first, parent-before-children walk of the description: bar 1, File 2, its
// four children 3 to 6, Edit 7, Find 8.
TEST(MenuCommands, NestedDescriptionsBecomeResourcesInOrder) {
  MenuHarness h;
  EXPECT_EQ(h.ok("new", file_menu), (Json{{"rid", 1}, {"id", "bar"}}));
  EXPECT_EQ(h.table.size(), 8u);
  // The menu module counts its own live nodes apart from the resource table. Both show all eight
  // nodes of the nested description.
  EXPECT_EQ(h.menus.budget()->live_nodes(), 8u);
  // `items` lists only direct children, each as rid, id and kind. The File and Edit submenus of
  // the bar are rids 2 and 7.
  EXPECT_EQ(h.ok("items", {{"rid", 1}}), Json::parse(R"([{"rid": 2, "id": "file", "kind": "submenu"},
                                                          {"rid": 7, "id": "edit", "kind": "submenu"}])"));
  // The separator was given no id, so it is named by its rid, "5".
  EXPECT_EQ(h.ok("items", {{"rid", 2}}), Json::parse(R"([{"rid": 3, "id": "open", "kind": "normal"},
                                                          {"rid": 4, "id": "autosave", "kind": "check"},
                                                          {"rid": 5, "id": "5", "kind": "separator"},
                                                          {"rid": 6, "id": "quit", "kind": "predefined"}])"));
  // get searches the whole tree, depth first.
  EXPECT_EQ(h.ok("get", {{"rid", 1}, {"id", "find"}}), Json::parse(R"({"rid": 8, "id": "find", "kind": "normal"})"));
  // `get` searches only below the given node: "open" sits under File (2), not Edit (7), so the
  // answer is null.
  EXPECT_EQ(h.ok("get", {{"rid", 7}, {"id", "open"}}), nullptr);
  EXPECT_EQ(h.ok("text", {{"rid", 7}}), "&Edit");
  // Edit was described with `"enabled": false`, and that state is kept on the submenu node.
  EXPECT_EQ(h.ok("is_enabled", {{"rid", 7}}), false);
}

TEST(MenuCommands, AppendPrependInsertAndRemove) {
  MenuHarness h;
  // The menu is rid 1 and b is rid 2. Later descriptions become a (3), s (4), d (5) and c (6).
  const auto menu = h.make({{"kind", "menu"}});
  const auto b = h.make({{"kind", "normal"}, {"text", "B"}, {"id", "b"}});
  // `items` may be a single rid, a single description or an array of either. Each mutating command
  // answers null on success.
  EXPECT_EQ(h.ok("append", {{"rid", menu}, {"items", b}}), nullptr);
  EXPECT_EQ(h.ok("prepend", {{"rid", menu}, {"items", {{{"kind", "normal"}, {"text", "A"}, {"id", "a"}}}}}), nullptr);
  EXPECT_EQ(h.ok("append", {{"rid", menu},
                            {"items", Json::array({{{"kind", "separator"}, {"id", "s"}},
                                                   {{"kind", "normal"}, {"text", "D"}, {"id", "d"}}})}}),
            nullptr);
  // Position 2 in a-b-s-d puts c before s, giving a, b, c, s, d.
  EXPECT_EQ(
      h.ok("insert", {{"rid", menu}, {"position", 2}, {"items", {{"kind", "normal"}, {"text", "C"}, {"id", "c"}}}}),
      nullptr);
  // Joins the ids of the menu's direct children in order. Each id here is one letter, so the
  // string spells the order.
  const auto ids = [&] {
    std::string joined;
    for (const auto& item : h.ok("items", {{"rid", menu}})) {
      joined += item["id"].get<std::string>();
    }
    return joined;
  };
  EXPECT_EQ(ids(), "abcsd");

  // `remove` names the child by its rid, while `remove_at` names it by position.
  EXPECT_EQ(h.ok("remove", {{"rid", menu}, {"item", b}}), nullptr);
  EXPECT_EQ(ids(), "acsd");
  // In a-c-s-d, position 2 is s. `remove_at` answers with the removed node's rid, id and kind.
  EXPECT_EQ(h.ok("remove_at", {{"rid", menu}, {"position", 2}}),
            (Json{{"rid", 4}, {"id", "s"}, {"kind", "separator"}}));
  EXPECT_EQ(ids(), "acd");

  // A removed item is free again and can go elsewhere; the table kept it.
  const auto other = h.make({{"kind", "menu"}});
  // b (rid 2) left the first menu but its table entry stayed, so it can be appended to another
  // menu.
  EXPECT_EQ(h.ok("append", {{"rid", other}, {"items", b}}), nullptr);
  EXPECT_EQ(h.ok("items", {{"rid", other}}).size(), 1u);
}

TEST(MenuCommands, WindowMenuBarGetsTheWholeMenuAndItsChanges) {
  MenuHarness h;
  h.ok("new", file_menu);
  // Setting a menu as the window menu builds a native bar from the whole tree at once.
  EXPECT_EQ(h.ok("set_as_window_menu", {{"rid", 1}}), nullptr);
  ASSERT_TRUE(h.native.bar);
  const NativeMenu& bar = *h.native.bar;
  ASSERT_EQ(bar.size(), 2u);
  // Native items are keyed by the node's rid: the File submenu, rid 2, is key 2.
  EXPECT_EQ(bar[0].key, 2u);
  EXPECT_EQ(bar[0].kind, NodeKind::submenu);
  EXPECT_EQ(bar[0].text, "&File");
  ASSERT_EQ(bar[0].items.size(), 4u);
  const NativeItem& open = bar[0].items[0];
  EXPECT_EQ(open.text, "&Open");
  // The description said `CmdOrCtrl+O`, and the native side receives the same accelerator as one
  // parsed from `Ctrl+O`.
  EXPECT_EQ(open.accelerator, parse_accelerator("Ctrl+O").value());
  EXPECT_TRUE(bar[0].items[1].checked);
  EXPECT_EQ(bar[0].items[1].kind, NodeKind::check);
  EXPECT_EQ(bar[0].items[2].kind, NodeKind::separator);
  // Natives see a predefined item as an ordinary one with its text and shortcut.
  EXPECT_EQ(bar[0].items[3].kind, NodeKind::normal);
  EXPECT_EQ(bar[0].items[3].text, "&Quit");
  EXPECT_EQ(bar[0].items[3].accelerator, parse_accelerator("Ctrl+Q").value());
  // The disabled Edit submenu and its disabled Find item are both shown disabled.
  EXPECT_FALSE(bar[1].enabled);
  EXPECT_FALSE(bar[1].items[0].enabled);

  // State changes go to the native item; item changes rebuild the bar.
  EXPECT_EQ(h.ok("set_text", {{"rid", 3}, {"text", "&Open..."}}), nullptr);
  EXPECT_EQ(h.ok("set_enabled", {{"rid", 7}, {"enabled", true}}), nullptr);
  EXPECT_EQ(h.ok("set_checked", {{"rid", 4}, {"checked", false}}), nullptr);
  EXPECT_EQ(h.ok("set_accelerator", {{"rid", 3}, {"accelerator", nullptr}}), nullptr);
  ASSERT_EQ(h.native.updates.size(), 4u);
  EXPECT_EQ(h.native.updates[0].key, 3u);
  EXPECT_EQ(h.native.updates[0].text, "&Open...");
  // The text update for Open also carries its unchanged accelerator, Ctrl+O.
  EXPECT_EQ(h.native.updates[0].accelerator, parse_accelerator("Ctrl+O").value());
  EXPECT_TRUE(h.native.updates[1].enabled);
  EXPECT_FALSE(h.native.updates[2].checked);
  EXPECT_EQ(h.native.updates[3].accelerator, std::nullopt);
  // After four state changes the bar has still been built only once, by `set_as_window_menu`.
  EXPECT_EQ(h.native.bar_builds, 1);

  // Appending under Edit (rid 7), which is in the bar, changes the tree's shape, so the whole bar
  // is rebuilt.
  h.ok("append", {{"rid", 7}, {"items", {{"kind", "normal"}, {"text", "Replace"}}}});
  EXPECT_EQ(h.native.bar_builds, 2);
  EXPECT_EQ(h.native.bar->at(1).items.size(), 2u);
  EXPECT_EQ(h.native.bar->at(1).items[1].text, "Replace");
  // Removing File from the bar's top menu is a rebuild too, leaving only Edit.
  h.ok("remove_at", {{"rid", 1}, {"position", 0}});
  EXPECT_EQ(h.native.bar_builds, 3);
  EXPECT_EQ(h.native.bar->size(), 1u);

  // The File submenu is out of the bar now: changing it rebuilds nothing.
  h.ok("remove_at", {{"rid", 2}, {"position", 0}});
  EXPECT_EQ(h.native.bar_builds, 3);

  // A null rid takes the window's menu bar down.
  EXPECT_EQ(h.ok("set_as_window_menu", {{"rid", nullptr}}), nullptr);
  EXPECT_FALSE(h.native.bar);
}

TEST(MenuCommands, FailedMenuBarLeavesTheOldOne) {
  MenuHarness h;
  // This menu is rid 1 with its item as rid 2; the empty menu below is rid 3.
  h.make({{"kind", "menu"}, {"items", {{{"kind", "normal"}, {"text", "one"}}}}});
  h.make({{"kind", "menu"}});
  h.ok("set_as_window_menu", {{"rid", 1}});
  // The recording native side fails its next call. The failure text is appended to the command's
  // error.
  h.native.fail_next = true;
  EXPECT_EQ(h.error("set_as_window_menu", {{"rid", 3}}), "the menu bar could not be shown: no menu for you");
  // The failed switch to menu 3 keeps menu 1 as the window menu and keeps its one-item native bar.
  EXPECT_EQ(h.menus.window_menu()->rid(), 1u);
  EXPECT_EQ(h.native.bar->size(), 1u);
}

TEST(MenuCommands, TheBarKeepsItsMenuAfterThePageClosesIds) {
  MenuHarness h;
  h.ok("new", file_menu);
  h.ok("set_as_window_menu", {{"rid", 1}, {"window", "main"}});
  // Closes all eight page ids; each close succeeds.
  for (resources::ResourceId rid = 1; rid <= 8; ++rid) {
    ASSERT_TRUE(h.table.close(rid));
  }
  EXPECT_EQ(h.menus.budget()->live_nodes(), 8u);  // the bar holds them
  // The bar still holds the nodes, so a native click on key 3 is still reported with the item's
  // id.
  h.native.click(3);
  ASSERT_EQ(h.clicks.size(), 1u);
  EXPECT_EQ(h.clicks[0].item_id, "open");

  // Leaving the page takes the bar down and frees every node.
  h.menus.page_left("main");
  EXPECT_FALSE(h.native.bar);
  EXPECT_EQ(h.menus.budget()->live_nodes(), 0u);
  // Once the page has left, the same key reaches no node and no click is recorded.
  h.native.click(3);
  EXPECT_EQ(h.clicks.size(), 1u);
}

TEST(MenuCommands, PageLeavingEmptiesTableAndMenus) {
  MenuHarness h;
  h.ok("new", file_menu);
  h.ok("set_as_window_menu", {{"rid", 1}});
  // Pops up the File submenu, so a popup is also live when the page leaves.
  h.ok("popup", {{"rid", 2}});
  // Clearing the table alone does not take down the bar or the popup.
  h.table.clear();
  h.menus.page_left("other");  // another web view's page: ours stay
  EXPECT_TRUE(h.native.bar);
  // "main" is the harness page's own label. Leaving it removes the bar and the popup and frees all
  // eight nodes.
  h.menus.page_left("main");
  EXPECT_FALSE(h.native.bar);
  EXPECT_FALSE(h.native.popped);
  EXPECT_EQ(h.menus.budget()->live_nodes(), 0u);
}

TEST(MenuCommands, ClicksReportTheItemAndToggleCheckItems) {
  MenuHarness h;
  h.ok("new", file_menu);
  h.ok("set_as_window_menu", {{"rid", 1}});
  h.native.click(3);  // Open
  h.native.click(4);  // Autosave, checked before
  h.native.click(6);  // Quit
  h.native.click(8);  // Find: disabled
  h.ok("set_enabled", {{"rid", 8}, {"enabled", true}});
  h.native.click(8);   // Find: in the disabled Edit submenu
  h.native.click(7);   // Edit: a submenu
  h.native.click(99);  // not in any menu
  // Only Open, Autosave and Quit are reported. The disabled Find, the Find under the disabled
  // Edit, the Edit submenu itself and the unknown key 99 produce no click.
  ASSERT_EQ(h.clicks.size(), 3u);
  // `click_payload` adds the window label. A check item's payload also carries its new checked
  // state, and a predefined item's payload carries its action.
  EXPECT_EQ(click_payload(h.clicks[0], "main"), Json::parse(R"({"id": "open", "rid": 3, "window": "main"})"));
  EXPECT_EQ(click_payload(h.clicks[1], "main"),
            Json::parse(R"({"id": "autosave", "rid": 4, "window": "main", "checked": false})"));
  EXPECT_EQ(click_payload(h.clicks[2], "main"),
            Json::parse(R"({"id": "quit", "rid": 6, "window": "main", "action": "quit"})"));
  EXPECT_EQ(h.clicks[0].webview_label, "main");
  // A click on a check item flips its stored state from true to false.
  EXPECT_EQ(h.ok("is_checked", {{"rid", 4}}), false);
  ASSERT_EQ(h.native.updates.size(), 2u);  // the check item's new state, then Find enabled
  EXPECT_EQ(h.native.updates[0].key, 4u);
  EXPECT_FALSE(h.native.updates[0].checked);
}

TEST(MenuCommands, PopupShowsAMenuOrSubmenuAndRoutesItsClicks) {
  MenuHarness h;
  h.ok("new", file_menu);
  // The position is passed on unchanged, a fractional and negative value included. The File
  // submenu pops up with its four items.
  EXPECT_EQ(h.ok("popup", {{"rid", 2}, {"at", {{"x", 10.5}, {"y", -3}}}}), nullptr);
  ASSERT_TRUE(h.native.popped);
  EXPECT_EQ(h.native.popped->size(), 4u);
  EXPECT_EQ(h.native.popped_at, (LogicalPosition{10.5, -3}));
  // A null `at` pops the whole bar menu with no position. The window label "main" is accepted.
  h.ok("popup", {{"rid", 1}, {"at", nullptr}, {"window", "main"}});
  EXPECT_EQ(h.native.popped->size(), 2u);
  EXPECT_EQ(h.native.popped_at, std::nullopt);
  // Key 4 is Autosave in the popped menu; the click toggles it from true to false and reports
  // that.
  h.native.click(4);
  ASSERT_EQ(h.clicks.size(), 1u);
  EXPECT_EQ(h.clicks[0].checked, false);
}

TEST(MenuCommands, CreateDefaultMakesTheStandardMenus) {
  MenuHarness h;
  const Json created = h.ok("create_default", Json::object());
  const auto rid = created["rid"].get<std::uint64_t>();
  std::string outline;
  // Builds "text:" for each submenu, then each item's text, or "-" for a separator, followed by a
  // comma, with a space after each submenu.
  for (const auto& submenu : h.ok("items", {{"rid", rid}})) {
    outline += h.ok("text", {{"rid", submenu["rid"]}}).get<std::string>() + ":";
    for (const auto& item : h.ok("items", {{"rid", submenu["rid"]}})) {
      outline +=
          item["kind"] == "separator" ? std::string{"-"} : h.ok("text", {{"rid", item["rid"]}}).get<std::string>();
      outline += ",";
    }
    outline += " ";
  }
  EXPECT_EQ(outline,
            "&File:&Close Window,&Quit, &Edit:&Undo,&Redo,-,Cu&t,&Copy,&Paste,-,Select &All, "
            "&View:&Full Screen, &Window:Mi&nimize,Ma&ximize, ");
  // Setting the default menu as the bar lets its accelerators be checked on the native items.
  h.ok("set_as_window_menu", {{"rid", rid}});
  // The web view answers the editing shortcuts itself; the menu only shows them.
  const NativeItem& copy = h.native.bar->at(1).items[4];
  EXPECT_EQ(copy.accelerator, parse_accelerator("Ctrl+C").value());
  // Copy's shortcut is marked as shown only; Quit's accelerator is not.
  EXPECT_TRUE(copy.accelerator_shown_only);
  const NativeItem& quit = h.native.bar->at(0).items[1];
  EXPECT_EQ(quit.accelerator, parse_accelerator("Ctrl+Q").value());
  EXPECT_FALSE(quit.accelerator_shown_only);
}

TEST(MenuCommands, IconsComeFromImagesOrPixelsAndAreMadeSmall) {
  MenuHarness h;
  // A 256 x 128 RGBA image whose bytes are all 200, added to the table as an image resource.
  images::DecodedImage big{std::vector<std::uint8_t>(std::size_t{256} * 128 * 4, 200), {256, 128}};
  const auto image = h.table.add(std::make_shared<services::ImageResource>(big));
  ASSERT_TRUE(image);
  // The icon item takes the image's rid as its icon.
  const auto item = h.make({{"kind", "icon"}, {"text", "Logo"}, {"icon", *image}});
  const auto menu = h.make({{"kind", "menu"}, {"items", item}});
  h.ok("set_as_window_menu", {{"rid", menu}});
  // The icon item is the menu's first and only item, so its native item is `at(0)` of the bar.
  const auto& icon = h.native.bar->at(0).icon;
  ASSERT_TRUE(icon);
  // The 256 x 128 image reaches the native side as 64 x 32, a quarter of each side, keeping the
  // 2:1 shape.
  EXPECT_EQ(icon->size, (images::ImageSize{64, 32}));

  // Two pixels as base64 text; then no icon.
  h.ok("set_icon", {{"rid", item}, {"icon", {{"rgba", "/wAA/wD/AP8="}, {"width", 2}, {"height", 1}}}});
  ASSERT_TRUE(h.native.updates.back().icon);
  // Eight bytes are two RGBA pixels, matching width 2 and height 1.
  EXPECT_EQ(h.native.updates.back().icon->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
  // A null icon sends an update without an icon.
  h.ok("set_icon", {{"rid", item}, {"icon", nullptr}});
  EXPECT_FALSE(h.native.updates.back().icon);
}

TEST(MenuCommands, PlatformMenusOfOtherSystemsAreNotSupported) {
  MenuHarness h;
  const auto menu = h.make({{"kind", "menu"}});
  for (const std::string_view command :
       {"set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp"}) {
    // Each of these commands exists but answers with its own name and "is not supported on this
    // platform".
    EXPECT_EQ(h.error(command, {{"rid", menu}}), std::string{command} + " is not supported on this platform");
  }
}

TEST(MenuCommands, UnknownCommandsAndWindowsWithoutMenus) {
  MenuHarness h;
  // An unknown command name is answered with an error rather than a throw.
  EXPECT_EQ(h.error("nope", Json::object()), "Command nope not found");
  // The failed call made nothing: the first `new` still gets rid 1.
  EXPECT_EQ(h.ok("new", {{"kind", "menu"}}), (Json{{"rid", 1}, {"id", "1"}}));

  UnavailableMenus none;
  // The click handler does nothing because this test only checks the errors.
  WindowMenus menus{none, [](const MenuClick&) {}};
  // `h.call` runs the command against the given window menus, here one whose native side has no
  // menus, instead of the harness's own.
  EXPECT_EQ(h.call("set_as_window_menu", {{"rid", 1}}, menus).error(),
            "the menu bar could not be shown: this window has no native menus");
  EXPECT_EQ(h.call("popup", {{"rid", 1}}, menus).error(), "the menu could not pop up: this window has no native menus");
}

TEST(MenuCommands, EditingActionsAsDocumentCommands) {
  // Editing actions become a `document.execCommand` script. `select_all` is spelled `selectAll`.
  EXPECT_EQ(editing_script(PredefinedAction::copy), "document.execCommand(\"copy\")");
  EXPECT_EQ(editing_script(PredefinedAction::select_all), "document.execCommand(\"selectAll\")");
  EXPECT_EQ(editing_script(PredefinedAction::undo), "document.execCommand(\"undo\")");
  // Actions that are not editing, such as quit and maximize, have no script.
  EXPECT_EQ(editing_script(PredefinedAction::quit), std::nullopt);
  EXPECT_EQ(editing_script(PredefinedAction::maximize), std::nullopt);
}

TEST(MenuCommands, EveryCommandIsServed) {
  const std::set<std::string_view> expected{"append",
                                            "create_default",
                                            "get",
                                            "insert",
                                            "is_checked",
                                            "is_enabled",
                                            "items",
                                            "new",
                                            "popup",
                                            "prepend",
                                            "remove",
                                            "remove_at",
                                            "set_accelerator",
                                            "set_as_app_menu",
                                            "set_as_help_menu_for_nsapp",
                                            "set_as_window_menu",
                                            "set_as_windows_menu_for_nsapp",
                                            "set_checked",
                                            "set_enabled",
                                            "set_icon",
                                            "set_text",
                                            "text"};
  std::set<std::string_view> served;
  // The served set must equal the expected one exactly, so adding or dropping a command fails this
  // test.
  for (const auto& command : modules::module_commands("menu")) {
    served.insert(command.name);
  }
  EXPECT_EQ(served, expected);
}

}  // namespace
}  // namespace corvel::shell::menus
