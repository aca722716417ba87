#!/usr/bin/env python3
"""End-to-end tests of the app, window, webview, path, image, resources and
event modules of the Windows program under Wine, through the stand-in
runtime's message channel (menus under Wine are wine_e2e's). Same arguments
as wine_e2e.py, whose session and helpers it uses.
"""

import base64
import json
import unittest

import wine_e2e
from wine_e2e import app_url, embedded_icon_rgba, session

IDENTIFIER = "vud.izuvozudezir.ovazeru"


def ok(value):
    return {"ok": True, "value": value}


def failed(error):
    return {"ok": False, "error": error}


def windows_path(unix_path):
    """The build machine's root is drive Z: in the Wine prefix."""
    return "Z:" + str(unix_path).replace("/", "\\")


# The window, webview and app modules. First queries whose answers are
# checked against the window as Win32 reports it (physical answers are its
# pixels, logical ones those over the scale factor), then a table.
PHYSICAL = {"pixels": "physical"}
WINDOW_QUERIES = [
    ("plugin:window|inner_size", {}),
    ("plugin:window|inner_size", PHYSICAL),
    ("plugin:window|outer_size", PHYSICAL),
    ("plugin:window|inner_position", PHYSICAL),
    ("plugin:window|outer_position", PHYSICAL),
    ("plugin:window|current_monitor", PHYSICAL),
    ("plugin:window|primary_monitor", PHYSICAL),
    ("plugin:window|available_monitors", PHYSICAL),
    ("plugin:window|monitor_from_point", {"x": 10, "y": 10}),
    ("plugin:window|cursor_position", {}),
    ("plugin:webview|webview_size", PHYSICAL),
    ("plugin:webview|webview_position", {}),
]
# Answers compared as they are.
WINDOW_TABLE = [
    ("plugin:window|title", {}, ok("Corvel Dirore")),
    ("plugin:window|scale_factor", {}, ok(1.5)),
    ("plugin:window|theme", {}, ok("light")),
    ("plugin:window|is_visible", {}, ok(True)),
    ("plugin:window|is_decorated", {}, ok(True)),
    ("plugin:window|is_resizable", {}, ok(True)),
    ("plugin:window|is_maximizable", {}, ok(True)),
    ("plugin:window|is_minimizable", {}, ok(True)),
    ("plugin:window|is_closable", {}, ok(True)),
    ("plugin:window|is_enabled", {}, ok(True)),
    ("plugin:window|is_minimized", {}, ok(False)),
    ("plugin:window|is_fullscreen", {}, ok(False)),
    ("plugin:window|is_always_on_top", {}, ok(False)),
    ("plugin:window|get_all_windows", {}, ok(["main"])),
    ("plugin:window|monitor_from_point", {"x": -100000, "y": 0}, ok(None)),
    ("plugin:window|activity_name", {}, failed("activity_name is not supported on this platform")),
    ("plugin:window|scene_identifier", {}, failed("scene_identifier is not supported on this platform")),
    ("plugin:webview|get_all_webviews", {}, ok([{"label": "main", "windowLabel": "main"}])),
    ("plugin:webview|internal_toggle_devtools", {}, failed("developer tools are not enabled for this web view")),
    ("plugin:app|name", {}, ok("Corvel Dirore")),
    ("plugin:app|version", {}, ok("0.1.0")),
    ("plugin:app|identifier", {}, ok(IDENTIFIER)),
    ("plugin:app|shell_version", {}, ok("0.1.0")),
    ("plugin:app|bundle_type", {}, ok(None)),
    ("plugin:app|supports_multiple_windows", {}, ok(True)),
    ("plugin:app|register_listener", {"event": "back", "handler": 1}, ok(None)),
    ("plugin:app|remove_listener", {"event": "back", "handler": 1}, ok(None)),
    # malformed requests
    ("plugin:window|inner_size", {"pixels": "device"},
     failed('invalid args: "pixels" must be "logical" or "physical"')),
    ("plugin:window|current_monitor", [], failed("invalid args: expected an object")),
    ("plugin:window|monitor_from_point", {"x": 1}, failed('invalid args: "y" is missing')),
    ("plugin:window|monitor_from_point", {"x": "1", "y": 1}, failed('invalid args: "x" must be a number')),
    ("plugin:webview|webview_size", {"pixels": 1}, failed('invalid args: "pixels" must be "logical" or "physical"')),
    ("plugin:app|register_listener", {"event": "back"}, failed('invalid args: "handler" is missing')),
    ("plugin:app|remove_listener", {"event": 2, "handler": 1}, failed('invalid args: "event" must be a string')),
    # the last: toggled, then asked
    ("plugin:window|internal_toggle_maximize", {}, ok(None)),
    ("plugin:window|is_maximized", {}, ok(True)),
]


class Modules(unittest.TestCase):
    """One page of the production origin calls the modules at 144 DPI (150 %);
    resource ids and listener ids start at 1 in a fresh program."""

    @classmethod
    def setUpClass(cls):
        icon = windows_path(wine_e2e.ARGS.icon)
        pixels = bytes([1, 2, 3, 4])
        cls.cases = [
            ("plugin:path|join", {"paths": ["C:\\data", "a/../b", "c.txt"]}, ok("C:\\data\\b\\c.txt")),
            ("plugin:path|normalize", {"path": "//server/share/x/../y"}, ok("\\\\server\\share\\y")),
            ("plugin:path|dirname", {"path": "C:\\a\\b.txt"}, ok("C:\\a")),
            ("plugin:path|basename", {"path": "C:\\a\\f.ico", "ext": ".ico"}, ok("f")),
            ("plugin:path|is_absolute", {"path": "C:/x"}, ok(True)),
            ("plugin:path|is_absolute", {"path": "C:x"}, ok(False)),
            ("plugin:path|resolve_directory", {"directory": "runtime"},
             failed('base directory "runtime" is not available: Windows has no runtime folder')),
            ("plugin:image|new", {"rgba": base64.b64encode(pixels).decode(), "width": 1, "height": 1}, ok(1)),
            ("plugin:image|rgba", {"rid": 1}, ok(base64.b64encode(pixels).decode())),
            ("plugin:image|from_path", {"path": icon}, ok(2)),
            ("plugin:image|size", {"rid": 2}, ok({"width": 32, "height": 32})),
            ("plugin:image|rgba", {"rid": 2}, ok(base64.b64encode(embedded_icon_rgba()).decode())),
            ("plugin:image|from_path", {"path": icon + ".missing"},
             failed('image file not found: "%s.missing"' % icon)),
            ("plugin:resources|close", {"rid": 1}, ok(None)),
            ("plugin:image|size", {"rid": 1},
             failed("unknown resource id 1 (never created by this page, or already closed)")),
            ("plugin:event|listen", {"event": "app:ping", "handler": 7, "document": "d7"}, ok(1)),
            ("plugin:event|emit", {"event": "app:ping", "payload": {"n": 1}}, ok(None)),
            ("plugin:event|emit_to", {"target": "elsewhere", "event": "app:ping"}, ok(None)),
            ("plugin:event|unlisten", {"id": 1}, ok(None)),
            ("plugin:event|emit", {"event": "app:ping", "payload": {"n": 2}}, ok(None)),
            ("plugin:event|emit", {"event": "corvel:window-resized"},
             failed('event name "corvel:window-resized" is reserved for the shell\'s own events')),
            # malformed requests
            ("plugin:path|normalize", {}, failed('invalid args: "path" is missing')),
            ("plugin:path|join", {"paths": "C:\\a"}, failed('invalid args: "paths" must be an array of strings')),
            ("plugin:path|resolve_directory", {"directory": "appData", "path": "..\\x"},
             failed('invalid args: "path" leads outside the base directory')),
            ("plugin:image|new", {"rgba": "AAAA", "width": 2, "height": 2},
             failed("RGBA data of 3 bytes does not match 2 x 2 pixels (16 bytes)")),
            ("plugin:image|from_bytes", {"bytes": "R0lGODlhAQABAAAAACw="},
             failed("unsupported image format: expected PNG, ICO, BMP or JPEG data")),
            ("plugin:image|from_path", {"path": "icons\\icon.ico"}, failed('invalid args: "path" must be an absolute path')),
            ("plugin:image|rgba", {"rid": "2"}, failed('invalid args: "rid" must be an integer from 0 to 2^53 - 1')),
            ("plugin:resources|close", {}, failed('invalid args: "rid" is missing')),
            ("plugin:event|listen", {"event": "a b", "handler": 1, "document": "d"},
             failed('invalid event name "a b": only letters, digits and - / : _ are allowed')),
            ("plugin:event|emit_to", {"event": "x"}, failed('invalid args: "target" is missing')),
        ]
        # The window, webview and app modules come after those: the queries
        # checked against the window (WINDOW_QUERIES), then a table.
        first_page = cls.cases + [(key, args, None) for key, args in WINDOW_QUERIES] + WINDOW_TABLE
        cls.first_window_query = len(cls.cases) + 1
        # The next document starts with no listeners and no resources.
        cls.after_navigation = [
            ("plugin:image|size", {"rid": 2},
             failed("unknown resource id 2 (never created by this page, or already closed)")),
            ("plugin:resources|close", {"rid": 2},
             failed("unknown resource id 2 (never created by this page, or already closed)")),
            ("plugin:event|unlisten", {"id": 1},
             failed("unknown listener id 1 (never made by this page, or already removed)")),
        ]
        cls.app_folder_id = len(first_page) + len(cls.after_navigation) + 1
        cls.checked = [(number, key, args, expected)
                       for number, (key, args, expected) in enumerate(first_page + cls.after_navigation, start=1)
                       if expected is not None]

        def message(number, key, args):
            return {"do": "web_message", "body": json.dumps({"id": number, "key": key, "args": args})}

        steps = [{"do": "inspect_window"}, {"do": "content_loading", "source": app_url(path="/trade")}]
        for number, (key, args, _) in enumerate(first_page, start=1):
            steps.append(message(number, key, args))
            if key in ("plugin:image|from_path", "plugin:image|from_bytes"):
                # Read and decoded off the loop thread: the requests after it
                # that use its resource id wait for its answer, as a page would.
                steps.append({"do": "wait", "milliseconds": 500})
        steps.append({"do": "content_loading", "source": app_url(path="/next")})
        steps += [message(number, key, args)
                  for number, (key, args, _) in enumerate(cls.after_navigation, start=len(first_page) + 1)]
        steps.append(message(cls.app_folder_id, "plugin:path|resolve_directory", {"directory": "appLocalData"}))
        steps.append({"do": "wait", "milliseconds": 300})
        steps.append({"do": "close_window"})
        # At 150 %, where logical and physical pixels differ.
        with session() as wine:
            wine.set_dpi(144)
            try:
                cls.program_run = wine.run({"steps": steps})
            finally:
                wine.set_dpi(96)
        cls.answers = {}
        for entry in cls.program_run.calls("WebView.PostWebMessageAsString"):
            answer = json.loads(entry["message"])
            cls.answers[answer.pop("id")] = answer
        cls.window = next(e for e in cls.program_run.log if e.get("event") == "window")

    def value(self, key, args):
        number = self.first_window_query + WINDOW_QUERIES.index((key, args))
        answer = self.answers.get(number)
        self.assertTrue(answer and answer["ok"], (key, args, answer))
        return answer["value"]

    def test_each_command_answers(self):
        self.assertEqual(self.program_run.exit_code, 0, self.program_run.describe())
        for number, key, args, expected in self.checked:
            with self.subTest(key=key, args=args):
                self.assertEqual(self.answers.get(number), expected)

    def test_app_folders_are_the_users_known_folders(self):
        # The profile folder's name depends on the prefix's user.
        answer = self.answers.get(self.app_folder_id)
        self.assertTrue(answer and answer["ok"], answer)
        self.assertRegex(answer["value"],
                         r"^C:\\users\\[^\\]+\\AppData\\Local\\" + IDENTIFIER.replace(".", r"\.") + "$")

    def test_event_reaches_the_page_as_one_dispatch_script(self):
        scripts = [entry["script"] for entry in self.program_run.calls("WebView.ExecuteScript")
                   if "__CORVEL_EVENTS__" in (entry.get("script") or "")]
        self.assertEqual(scripts, [
            'window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch("app:ping","{\\"n\\":1}",[[1,7]],"d7")',
        ])

    def test_every_document_gets_the_event_module(self):
        added = [entry["script"] for entry in self.program_run.calls("WebView.AddScriptToExecuteOnDocumentCreated")]
        self.assertTrue(added)
        for script in added:
            self.assertIn('defineProperty(window, "__CORVEL_EVENTS__"', script)

    def test_sizes_and_positions_in_physical_and_logical_pixels(self):
        client, origin, frame = self.window["client"], self.window["client_origin"], self.window["frame"]
        client_size = {"width": client["width"], "height": client["height"]}
        frame_size = {"width": frame["right"] - frame["left"], "height": frame["bottom"] - frame["top"]}
        self.assertEqual(self.window["dpi"], 144)
        self.assertEqual(client_size, {"width": 1920, "height": 1200})
        self.assertEqual(self.value("plugin:window|inner_size", {}), {"width": 1280, "height": 800})
        self.assertEqual(self.value("plugin:window|inner_size", PHYSICAL), client_size)
        self.assertEqual(self.value("plugin:window|outer_size", PHYSICAL), frame_size)
        self.assertEqual(self.value("plugin:window|inner_position", PHYSICAL), {"x": origin["x"], "y": origin["y"]})
        self.assertEqual(self.value("plugin:window|outer_position", PHYSICAL), {"x": frame["left"], "y": frame["top"]})
        self.assertEqual(self.value("plugin:webview|webview_size", PHYSICAL), client_size)
        self.assertEqual(self.value("plugin:webview|webview_position", {}), {"x": 0, "y": 0})

    def test_monitors_in_physical_pixels(self):
        screen, work = self.window["monitor"], self.window["work_area"]

        def rect(position, size):
            return {"left": position["x"], "top": position["y"],
                    "right": position["x"] + size["width"], "bottom": position["y"] + size["height"]}

        monitor = self.value("plugin:window|current_monitor", PHYSICAL)
        self.assertEqual(monitor["scaleFactor"], 1.5)
        self.assertEqual(rect(monitor["position"], monitor["size"]), screen)
        self.assertEqual(rect(monitor["workArea"]["position"], monitor["workArea"]["size"]), work)
        self.assertEqual(self.value("plugin:window|primary_monitor", PHYSICAL), monitor)
        self.assertEqual(self.value("plugin:window|available_monitors", PHYSICAL), [monitor])
        # Logical figures are the physical ones over the scale factor.
        logical = self.value("plugin:window|monitor_from_point", {"x": 10, "y": 10})
        self.assertEqual(logical["name"], monitor["name"])
        self.assertAlmostEqual(logical["size"]["width"] * 1.5, screen["right"] - screen["left"], places=6)
        self.assertAlmostEqual(logical["size"]["height"] * 1.5, screen["bottom"] - screen["top"], places=6)

    def test_cursor_position_is_a_position(self):
        position = self.value("plugin:window|cursor_position", {})
        self.assertEqual(sorted(position), ["x", "y"])


if __name__ == "__main__":
    wine_e2e.main()
