// What the menu commands answer to bad arguments, and that a failed
// command leaves no resource, node or half-made change behind.

#include <gtest/gtest.h>

#include "menu_harness.hpp"
#include "modules/services/image_resource.hpp"

namespace corvel::shell::menus {
namespace {

using testing::MenuHarness;

// One row of the table below: the command, its arguments as JSON text parsed per case, and the
// exact error expected.
struct BadCall {
  std::string_view command;
  std::string_view args;  // JSON
  std::string_view error;
};

// Resources made before each case: 1 menu, 2 normal item "b", 3 check item,
// 4 submenu holding 5 (normal item "in"), 6 image, 7 separator.
void make_fixture(MenuHarness& h) {
  // Made in order so that rids match the list above. The submenu's child "in" takes rid 5 between
  // the submenu (4) and the image (6).
  h.make({{"kind", "menu"}});
  h.make({{"kind", "normal"}, {"text", "B"}, {"id", "b"}});
  h.make({{"kind", "check"}, {"text", "C"}});
  h.make({{"kind", "submenu"}, {"text", "S"}, {"items", {{{"kind", "normal"}, {"text", "In"}, {"id", "in"}}}}});
  // The image must land at rid 6, or the rows naming 6 as an image would test something else.
  ASSERT_EQ(h.table.add(std::make_shared<services::ImageResource>(
                images::DecodedImage{std::vector<std::uint8_t>(4, 0), {1, 1}})),
            6u);
  h.make({{"kind", "separator"}});
}

// Rows are grouped by command. Errors for nested descriptions name the path to the bad field, such
// as `items[0].items[0].checked`. Rows that name fixture rids rely on its layout: 5 already sits
// in submenu 4, 6 is an image and 7 is a separator. Naming one item twice, or moving one into a
// submenu made in the same call, is refused as well.
const BadCall bad_calls[] = {
    // Descriptions.
    {"new", R"([])", "invalid args: expected an object"},
    {"new", R"({})",
     R"(invalid args: "kind" must be one of "menu", "submenu", "normal", "check", "icon", "separator", "predefined")"},
    {"new", R"({"kind": "radio"})",
     R"(invalid args: "kind" must be one of "menu", "submenu", "normal", "check", "icon", "separator", "predefined")"},
    {"new", R"({"kind": "normal"})", R"(invalid args: "text" is missing)"},
    {"new", R"({"kind": "normal", "text": 5})", R"(invalid args: "text" must be a string)"},
    {"new", R"({"kind": "normal", "text": "a\nb"})", R"(invalid args: "text" must not contain control characters)"},
    {"new", R"({"kind": "normal", "text": "a\u0000b"})", R"(invalid args: "text" must not contain control characters)"},
    {"new", R"({"kind": "normal", "text": "x", "checked": true})",
     R"(invalid args: "checked" does not apply to a normal item)"},
    {"new", R"({"kind": "normal", "text": "x", "colour": "red"})",
     R"(invalid args: "colour" does not apply to a normal item)"},
    {"new", R"({"kind": "normal", "text": "x", "enabled": "yes"})", R"(invalid args: "enabled" must be true or false)"},
    {"new", R"({"kind": "normal", "text": "x", "accelerator": "Ctrl+Foo"})",
     R"(invalid accelerator "Ctrl+Foo": unknown modifier or key "Foo")"},
    {"new", R"({"kind": "normal", "text": "x", "accelerator": 5})",
     R"(invalid args: "accelerator" must be a string such as "CmdOrCtrl+S", or null)"},
    {"new", R"({"kind": "normal", "text": "x", "id": ""})", R"(invalid args: "id" must be a string of 1 to 256 bytes)"},
    {"new", R"({"kind": "normal", "text": "x", "id": 7})", R"(invalid args: "id" must be a string of 1 to 256 bytes)"},
    {"new", R"({"kind": "separator", "text": "x"})", R"(invalid args: "text" does not apply to a separator item)"},
    {"new", R"({"kind": "menu", "text": "x"})", R"(invalid args: "text" does not apply to a menu item)"},
    {"new", R"({"kind": "check", "text": "x", "icon": null})",
     R"(invalid args: "icon" does not apply to a check item)"},
    {"new", R"({"kind": "predefined"})",
     "invalid args: \"action\" must be one of undo, redo, cut, copy, paste, select_all, minimize, maximize, "
     "fullscreen, close_window, quit"},
    {"new", R"({"kind": "predefined", "action": "explode"})",
     "invalid args: \"action\" must be one of undo, redo, cut, copy, paste, select_all, minimize, maximize, "
     "fullscreen, close_window, quit"},
    {"new", R"({"kind": "predefined", "action": "copy", "accelerator": "Ctrl+K"})",
     R"(invalid args: "accelerator" does not apply to a predefined item)"},
    {"new", R"({"kind": "icon", "text": "x", "icon": "abc"})",
     R"(invalid args: "icon" must be an image rid, {"rgba", "width", "height"} or null)"},
    {"new", R"({"kind": "icon", "text": "x", "icon": 99})",
     "unknown resource id 99 (never created by this page, or already closed)"},
    {"new", R"({"kind": "icon", "text": "x", "icon": 2})", "resource 2 is a menu item, not an image"},
    {"new", R"({"kind": "icon", "text": "x", "icon": {"rgba": "AAAA", "width": 2, "height": 2}})",
     "RGBA data of 3 bytes does not match 2 x 2 pixels (16 bytes)"},
    {"new", R"({"kind": "icon", "text": "x", "icon": {"rgba": "AAAA", "width": 0, "height": 2}})",
     "invalid image size 0 x 2: both sides must be at least 1 pixel"},
    {"new", R"({"kind": "icon", "text": "x", "icon": {"rgba": "AAAA"}})", R"(invalid args: "width" is missing)"},
    {"new", R"({"kind": "menu", "items": "x"})",
     R"(invalid args: "items" must be an item's rid or an item description)"},
    {"new", R"({"kind": "menu", "items": [-1]})",
     R"(invalid args: "items[0]" must be an item's rid or an item description)"},
    {"new", R"({"kind": "menu", "items": [{"kind": "normal"}]})", R"(invalid args: "items[0].text" is missing)"},
    {"new",
     R"({"kind": "menu", "items": [{"kind": "submenu", "text": "s", "items": [{"kind": "check", "text": "c", "checked": 1}]}]})",
     R"(invalid args: "items[0].items[0].checked" must be true or false)"},
    {"new", R"({"kind": "menu", "items": [{"kind": "menu"}]})",
     R"(invalid args: "items[0].kind" cannot be "menu" inside a menu; use "submenu")"},
    {"new", R"({"kind": "menu", "items": [1]})",
     "menu 1 is a menu; a menu cannot be put into another menu (use a submenu)"},
    {"new", R"({"kind": "menu", "items": [5]})", "item 5 is already in submenu 4; remove it there first"},
    {"new", R"({"kind": "menu", "items": [2, 2]})", "item 2 is named twice"},
    {"new", R"({"kind": "menu", "items": [6]})", "resource 6 is an image, not a menu or menu item"},
    {"new", R"({"kind": "menu", "items": [2, {"kind": "submenu", "text": "s", "items": [2]}]})",
     "item 2 is already in a new submenu; remove it there first"},
    // Items of menus.
    {"append", R"({"rid": 999, "items": []})",
     "unknown resource id 999 (never created by this page, or already closed)"},
    {"append", R"({"rid": "1", "items": []})", R"(invalid args: "rid" must be an integer from 0 to 2^53 - 1)"},
    {"append", R"({"items": []})", R"(invalid args: "rid" is missing)"},
    {"append", R"({"rid": 1})", R"(invalid args: "items" is missing)"},
    {"append", R"({"rid": 2, "items": []})", "item 2 has no items; only menus and submenus have items"},
    {"append", R"({"rid": 6, "items": []})", "resource 6 is an image, not a menu or menu item"},
    {"append", R"({"rid": 4, "items": [4]})", "submenu 4 cannot be put into itself or into a menu it holds"},
    {"prepend", R"({"rid": 1, "items": [2, 99]})",
     "unknown resource id 99 (never created by this page, or already closed)"},
    {"insert", R"({"rid": 1, "items": [2], "position": 1})", "position 1 is past the end of menu 1 (0 items)"},
    {"insert", R"({"rid": 1, "items": [2], "position": -1})",
     R"(invalid args: "position" must be an integer from 0 to 2^53 - 1)"},
    {"insert", R"({"rid": 1, "items": [2]})", R"(invalid args: "position" is missing)"},
    {"remove", R"({"rid": 1, "item": 2})", "item 2 is not an item of menu 1"},
    {"remove", R"({"rid": 1})", R"(invalid args: "item" is missing)"},
    {"remove_at", R"({"rid": 4, "position": 1})", "position 1 is past the last item of submenu 4 (1 items)"},
    {"remove_at", R"({"rid": 7, "position": 0})", "separator 7 has no items; only menus and submenus have items"},
    {"items", R"({"rid": 3})", "check item 3 has no items; only menus and submenus have items"},
    {"items", R"(null)", "invalid args: expected an object"},
    {"get", R"({"rid": 1})", R"(invalid args: "id" is missing)"},
    {"get", R"({"rid": 1, "id": 5})", R"(invalid args: "id" must be a string)"},
    // Item state.
    {"text", R"({"rid": 1})",
     "menu 1 has no text; only submenus, normal, check, icon and predefined items have a text"},
    {"set_text", R"({"rid": 7, "text": "x"})",
     "separator 7 has no text; only submenus, normal, check, icon and predefined items have a text"},
    {"set_text", R"({"rid": 2})", R"(invalid args: "text" is missing)"},
    {"set_text", R"({"rid": 2, "text": "\t"})", R"(invalid args: "text" must not contain control characters)"},
    {"is_enabled", R"({"rid": 7})",
     "separator 7 has no enabled state; only submenus, normal, check, icon and predefined items have an enabled state"},
    {"set_enabled", R"({"rid": 2, "enabled": "true"})", R"(invalid args: "enabled" must be true or false)"},
    {"is_checked", R"({"rid": 2})", "item 2 has no checked state; only check items have a checked state"},
    {"set_checked", R"({"rid": 3, "checked": 1})", R"(invalid args: "checked" must be true or false)"},
    {"set_accelerator", R"({"rid": 4, "accelerator": "Ctrl+S"})",
     "submenu 4 has no accelerator; only normal, check and icon items have an accelerator"},
    {"set_accelerator", R"({"rid": 2})", R"(invalid args: "accelerator" is missing)"},
    {"set_accelerator", R"({"rid": 2, "accelerator": "Shift+S"})",
     R"(invalid accelerator "Shift+S": a key other than F1-F24 needs Ctrl, Alt or Super)"},
    {"set_icon", R"({"rid": 2, "icon": null})", "item 2 has no icon; only icon items have an icon"},
    // Showing menus.
    {"popup", R"({"rid": 1, "at": {"x": "1", "y": 2}})",
     R"(invalid args: "at.x" must be a number from -1000000 to 1000000)"},
    {"popup", R"({"rid": 1, "at": {"x": 1}})", R"(invalid args: "at.y" is missing)"},
    {"popup", R"({"rid": 1, "at": {"x": 1, "y": 1e300}})",
     R"(invalid args: "at.y" must be a number from -1000000 to 1000000)"},
    {"popup", R"({"rid": 1, "at": [1, 2]})", R"(invalid args: "at" must be {"x": number, "y": number} or null)"},
    {"popup", R"({"rid": 1, "window": "other"})",
     R"(invalid args: "window" must be the label of the calling page's own window ("main"), or be left out)"},
    {"popup", R"({"rid": 2})", "item 2 has no items; only menus and submenus have items"},
    {"set_as_window_menu", R"({"rid": 4})", "submenu 4 is not a menu; only a menu can be a window's menu bar"},
    {"set_as_window_menu", R"({"rid": 1, "window": 5})",
     R"(invalid args: "window" must be the label of the calling page's own window ("main"), or be left out)"},
    {"set_as_window_menu", R"({})", R"(invalid args: "rid" is missing)"},
    {"create_default", R"([])", "invalid args: expected an object"},
};

TEST(MenuErrors, BadArgumentsGetClearAnswersAndChangeNothing) {
  // Each row gets a fresh harness and fixture, so one failing row cannot change the state seen by
  // the next.
  for (const auto& [command, args, error] : bad_calls) {
    MenuHarness h;
    make_fixture(h);
    // Resource and node counts are taken before the call. Every failing command must leave both
    // unchanged, with no partial rollback left over.
    const std::size_t resources = h.table.size();
    const std::size_t nodes = h.menus.budget()->live_nodes();
    // The row's command and arguments are streamed into any failure message to say which row
    // broke.
    EXPECT_EQ(h.error(command, Json::parse(args)), error) << command << " " << args;
    EXPECT_EQ(h.table.size(), resources) << command << " " << args;
    EXPECT_EQ(h.menus.budget()->live_nodes(), nodes) << command << " " << args;
    // Menu 1 stays empty and submenu 4 keeps its one item, so no half-applied change survives an
    // error.
    EXPECT_TRUE(h.ok("items", {{"rid", 1}}).empty()) << command << " " << args;
    EXPECT_EQ(h.ok("items", {{"rid", 4}}).size(), 1u) << command << " " << args;
  }
}

TEST(MenuErrors, AnyValueForAnyCommandIsAnsweredWithoutHarm) {
  // Arguments of every JSON type, missing fields, wrong fields, a fractional rid, an out-of-range
  // rid, and nulls for every state field.
  const char* const junk[] = {
      "null",
      "1",
      "\"x\"",
      "[]",
      "{}",
      R"({"rid": 1})",
      R"({"rid": 4, "items": null})",
      R"({"rid": 1, "items": [{}], "position": 0})",
      R"({"rid": 1.5})",
      R"({"rid": 9007199254740993})",
      R"({"rid": 3, "text": null, "enabled": null, "checked": null, "accelerator": null, "icon": null})",
  };
  // Every served command is paired with every junk value on a fresh fixture.
  for (const auto& command : modules::module_commands("menu")) {
    for (const char* args : junk) {
      MenuHarness h;
      make_fixture(h);
      (void)h.run(command.name, Json::parse(args));  // answered either way, never thrown
    }
  }
}

TEST(MenuErrors, NestingStopsAtTheDepthLimit) {
  MenuHarness h;
  // A description nested max_menu_depth + 1 submenus deep.
  const auto nested = [](std::size_t levels) {
    // The innermost item is a normal leaf. Each loop pass wraps it in one more submenu.
    Json item{{"kind", "normal"}, {"text", "leaf"}};
    for (std::size_t i = 0; i < levels; ++i) {
      item = Json{{"kind", "submenu"}, {"text", "s"}, {"items", Json::array({item})}};
    }
    // The top is a menu, so `nested(n)` is the menu over n submenus over the leaf.
    return Json{{"kind", "menu"}, {"items", Json::array({item})}};
  };
  // The menu plus 15 submenus fits.
  EXPECT_TRUE(h.run("new", nested(max_menu_depth - 1)));
  // One more submenu is refused.
  const std::string error = h.error("new", nested(max_menu_depth));
  // Only the text before the first ';' is compared.
  EXPECT_EQ(error.substr(0, error.find(';')), "menus nest at most 16 levels deep");

  // Built from the top down, the limit holds as well.
  const auto menu = h.make({{"kind", "menu"}});
  // Appends one submenu under the last, 15 times, so `holder` ends as the deepest submenu, the
  // 16th level counting the menu.
  auto holder = menu;
  for (std::size_t level = 1; level < max_menu_depth; ++level) {
    const auto submenu = h.make({{"kind", "submenu"}, {"text", "s"}});
    h.ok("append", {{"rid", holder}, {"items", submenu}});
    holder = submenu;
  }
  // A normal leaf still fits under the deepest submenu.
  EXPECT_TRUE(h.run("append", {{"rid", holder}, {"items", {{"kind", "normal"}, {"text", "deepest"}}}}));
  // A submenu would add one more menu level under `holder`, so appending it must fail. Its
  // separator gives it content.
  const auto too_deep = h.make({{"kind", "submenu"}, {"text", "s"}, {"items", {{{"kind", "separator"}}}}});
  // The error names both rids: the submenu that does not fit and the submenu it was to go into.
  EXPECT_EQ(h.error("append", {{"rid", holder}, {"items", too_deep}}),
            "menus nest at most 16 levels deep; submenu " + std::to_string(too_deep) + " does not fit into submenu " +
                std::to_string(holder));

  // A tree built apart fits at the top and not below.
  const auto free_top = h.make(nested(max_menu_depth - 1)["items"][0]);
  // `free_top` is a chain of 15 submenus made on its own. Under `holder` it would go too deep.
  EXPECT_FALSE(h.run("append", {{"rid", holder}, {"items", free_top}}));
  // Directly under the top menu, the 15-submenu chain makes 16 levels and fits.
  EXPECT_TRUE(h.run("append", {{"rid", menu}, {"items", free_top}}));
}

TEST(MenuErrors, NodeBudgetBoundsAPageEvenAfterItClosesIds) {
  MenuHarness h;
  const auto menu = h.make({{"kind", "menu"}});
  // Items closed by the page but held by a menu still count.
  for (std::size_t made = 1; made < max_menu_nodes; ++made) {
    // Each separator is appended to the menu and then closed in the table. The menu holds it, so
    // it still counts against the node budget.
    const auto item = h.make({{"kind", "separator"}});
    ASSERT_TRUE(h.run("append", {{"rid", menu}, {"items", item}}));
    ASSERT_TRUE(h.table.close(item));
  }
  // Only the menu is left in the table, yet the menu and its separators fill the node budget.
  EXPECT_EQ(h.table.size(), 1u);
  // The budget is already full, so even one more separator is refused.
  EXPECT_EQ(h.error("new", {{"kind", "separator"}}),
            "menu limit reached: the pages of a window may hold at most 2048 menus and menu items; close or remove "
            "some first");
  // Removing an item from the menu gives its place back.
  h.ok("remove_at", {{"rid", menu}, {"position", 0}});
  // After one separator is removed, it no longer counts, and one new node fits again.
  EXPECT_TRUE(h.run("new", {{"kind", "separator"}}));
}

TEST(MenuErrors, AFullResourceTableUndoesTheWholeCommand) {
  MenuHarness h;
  const auto menu = h.make({{"kind", "menu"}});
  // Fills the table with 1 x 1 images until only two slots are free.
  while (h.table.size() < resources::max_resources - 2) {
    ASSERT_TRUE(h.table.add(std::make_shared<services::ImageResource>(images::DecodedImage{{0, 0, 0, 0}, {1, 1}})));
  }
  const Json three = Json::array({{{"kind", "separator"}}, {{"kind", "separator"}}, {{"kind", "separator"}}});
  // Three new separators need three slots, so the append fails on the third. Only the error's
  // opening words are compared.
  EXPECT_EQ(h.error("append", {{"rid", menu}, {"items", three}}).substr(0, 22), "resource limit reached");
  // No separator from the failed append stays: the table still has two free slots, only the menu's
  // node lives, and the menu is still empty.
  EXPECT_EQ(h.table.size(), resources::max_resources - 2);
  EXPECT_EQ(h.menus.budget()->live_nodes(), 1u);
  EXPECT_TRUE(h.ok("items", {{"rid", menu}}).empty());
}

}  // namespace
}  // namespace corvel::shell::menus
