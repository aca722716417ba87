#!/usr/bin/env python3
"""End-to-end tests of the menu module through the real bridge, in the same
setting as driver.py (same arguments):

    menu_e2e.py --program corvel-dirore-e2e --probe x11_probe --port N [tests]

Clicks are real pointer clicks on the test display (xdotool, through XTest).
"""

import base64
import subprocess
import time

import driver
from driver import EndToEnd

# A bar with a normal item "Ping" and a submenu "File" holding a check item;
# the page runs it first, so the nodes get the rids 1 to 4.
BAR = {"kind": "menu", "id": "bar", "items": [
    {"kind": "normal", "text": "Ping", "id": "ping"},
    {"kind": "submenu", "text": "&File", "id": "file", "items": [
        {"kind": "check", "text": "Auto", "id": "auto", "checked": True, "accelerator": "CmdOrCtrl+Shift+U"},
    ]},
]}
RED_PIXEL = base64.b64encode(bytes([255, 0, 0, 255])).decode()


def ok(key, value):
    return {"key": "plugin:menu|" + key, "ok": True, "value": value}


def failed(key, error):
    return {"key": "plugin:menu|" + key, "ok": False, "error": error}


def summary(rid, id, kind):
    return {"rid": rid, "id": id, "kind": kind}


# (command, args, expected result), run in order by menu.html.
TABLE = [
    ("new", BAR, ok("new", {"rid": 1, "id": "bar"})),
    ("items", {"rid": 1}, ok("items", [summary(2, "ping", "normal"), summary(3, "file", "submenu")])),
    ("get", {"rid": 1, "id": "auto"}, ok("get", summary(4, "auto", "check"))),
    ("set_as_window_menu", {"rid": 1}, ok("set_as_window_menu", None)),
    ("text", {"rid": 3}, ok("text", "&File")),
    ("is_checked", {"rid": 4}, ok("is_checked", True)),
    ("set_checked", {"rid": 4, "checked": False}, ok("set_checked", None)),
    ("is_checked", {"rid": 4}, ok("is_checked", False)),
    ("set_checked", {"rid": 4, "checked": True}, ok("set_checked", None)),
    ("set_enabled", {"rid": 2, "enabled": True}, ok("set_enabled", None)),
    ("is_enabled", {"rid": 3}, ok("is_enabled", True)),
    ("set_text", {"rid": 2, "text": "Ping"}, ok("set_text", None)),
    ("set_accelerator", {"rid": 4, "accelerator": "Ctrl+Alt+U"}, ok("set_accelerator", None)),
    # an image (rid 5) as the icon of a new item (rid 6) in File
    ("plugin:image|new", {"rgba": RED_PIXEL, "width": 1, "height": 1},
     {"key": "plugin:image|new", "ok": True, "value": 5}),
    ("new", {"kind": "icon", "text": "Logo", "icon": 5}, ok("new", {"rid": 6, "id": "6"})),
    ("append", {"rid": 3, "items": [6, {"kind": "separator", "id": "line"}]}, ok("append", None)),
    ("remove_at", {"rid": 3, "position": 2}, ok("remove_at", summary(7, "line", "separator"))),
    ("set_icon", {"rid": 6, "icon": None}, ok("set_icon", None)),
    ("create_default", {}, ok("create_default", {"rid": 8, "id": "8"})),
    # errors
    ("new", {"kind": "check", "text": "x", "icon": None},
     failed("new", 'invalid args: "icon" does not apply to a check item')),
    ("text", {"rid": 99}, failed("text", "unknown resource id 99 (never created by this page, or already closed)")),
    ("text", {"rid": 5}, failed("text", "resource 5 is an image, not a menu or menu item")),
    ("set_accelerator", {"rid": 2, "accelerator": "Ctrl+Foo"},
     failed("set_accelerator", 'invalid accelerator "Ctrl+Foo": unknown modifier or key "Foo"')),
    ("is_checked", {"rid": 2}, failed("is_checked", "item 2 has no checked state; only check items have a checked state")),
    ("append", {"rid": 3, "items": [3]}, failed("append", "submenu 3 is already in menu 1; remove it there first")),
    ("popup", {"rid": 1, "window": "other"}, failed(
        "popup", 'invalid args: "window" must be the label of the calling page\'s own window ("main"), or be left out')),
    ("set_as_window_menu", {"rid": 3}, failed(
        "set_as_window_menu", "submenu 3 is not a menu; only a menu can be a window's menu bar")),
    ("set_as_app_menu", {"rid": 1}, failed("set_as_app_menu", "set_as_app_menu is not supported on this platform")),
    ("set_as_help_menu_for_nsapp", {"rid": 1},
     failed("set_as_help_menu_for_nsapp", "set_as_help_menu_for_nsapp is not supported on this platform")),
    ("set_as_windows_menu_for_nsapp", {"rid": 1},
     failed("set_as_windows_menu_for_nsapp", "set_as_windows_menu_for_nsapp is not supported on this platform")),
    # wrong types and missing fields
    ("new", {"kind": "normal"}, failed("new", 'invalid args: "text" is missing')),
    ("new", {"kind": "normal", "text": 5}, failed("new", 'invalid args: "text" must be a string')),
    ("append", {"rid": "1", "items": []},
     failed("append", 'invalid args: "rid" must be an integer from 0 to 2^53 - 1')),
    ("insert", {"rid": 3, "items": [6]}, failed("insert", 'invalid args: "position" is missing')),
    ("set_checked", {"rid": 4}, failed("set_checked", 'invalid args: "checked" is missing')),
    ("nope", {}, {"key": "plugin:menu|nope", "ok": False, "error": "Command plugin:menu|nope not allowed by ACL"}),
]


def key_of(command):
    return command if command.startswith("plugin:") else "plugin:menu|" + command


def click(x, y, hold=0.1):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    time.sleep(0.2)
    subprocess.run(["xdotool", "mousedown", "1"], check=True)
    time.sleep(hold)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


class Menus(EndToEnd):
    def start(self, mode):
        self.shell.state.cases["mode"] = mode
        self.shell.state.cases["menu"] = [[key_of(command), args] for command, args, _ in TABLE]
        self.shell.state.cases["popup"] = {"rid": 3, "at": {"x": 10, "y": 10}}
        self.shell.start("menu.html")
        page = self.shell.report()
        for (command, args, expected), result in zip(TABLE, page["results"], strict=True):
            with self.subTest(command=command, args=args):
                self.assertEqual(result, expected)
        return page["top"]

    def test_commands_and_a_menu_bar_above_the_page_until_it_leaves(self):
        top = self.start("table")
        # The bar sits above the web view, which starts below it.
        self.assertGreater(top, 10)
        self.assertLess(top, 80)
        # The next page has no bar: it went with the page that made it.
        self.assertEqual(self.shell.report(), {"top": 0})

    def test_clicks_on_the_bar_and_on_a_context_menu_reach_the_page(self):
        top = self.start("clicks")
        window = self.shell.window()
        # "Ping", the bar's first item. GTK takes a quick click on a bar item
        # as opening the bar; pressed a while, the item is chosen.
        click(window["x"] + 15, window["y"] + top // 2, hold=0.7)
        self.assertEqual(self.shell.report(), {"popped": True})
        time.sleep(0.5)  # the context menu maps
        # "Auto", the first item of the File submenu, popped up at (10, 10) of the web view.
        click(window["x"] + 40, window["y"] + top + 10 + 14)
        self.assertEqual(self.shell.report()["clicks"], [
            {"id": "ping", "rid": 2, "window": "main"},
            {"id": "auto", "rid": 4, "window": "main", "checked": False},
        ])


if __name__ == "__main__":
    driver.main()
