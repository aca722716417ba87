#!/usr/bin/env python3
"""End-to-end tests of the path, image, resources and event modules of the
Windows program under Wine, through the stand-in runtime's message channel.
Same arguments as wine_e2e.py, whose session and helpers it uses.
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


class Modules(unittest.TestCase):
    """One page of the production origin calls the four modules; resource ids
    and listener ids start at 1 in a fresh program."""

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
            ("plugin:event|listen", {"event": "app:ping", "handler": 7}, ok(1)),
            ("plugin:event|emit", {"event": "app:ping", "payload": {"n": 1}}, ok(None)),
            ("plugin:event|emit_to", {"target": "elsewhere", "event": "app:ping"}, ok(None)),
            ("plugin:event|unlisten", {"id": 1}, ok(None)),
            ("plugin:event|emit", {"event": "app:ping", "payload": {"n": 2}}, ok(None)),
            ("plugin:event|emit", {"event": "corvel:window-resized"},
             failed('event name "corvel:window-resized" is reserved for the shell\'s own events')),
        ]
        steps = [{"do": "content_loading", "source": app_url(path="/trade")}]
        for number, (key, args, _) in enumerate(cls.cases, start=1):
            steps.append({"do": "web_message", "body": json.dumps({"id": number, "key": key, "args": args})})
        # The next document starts with no listeners and no resources.
        steps.append({"do": "content_loading", "source": app_url(path="/next")})
        cls.after_navigation = [
            ("plugin:image|size", {"rid": 2},
             failed("unknown resource id 2 (never created by this page, or already closed)")),
            ("plugin:event|unlisten", {"id": 1},
             failed("unknown listener id 1 (never made by this page, or already removed)")),
        ]
        for number, (key, args, _) in enumerate(cls.after_navigation, start=len(cls.cases) + 1):
            steps.append({"do": "web_message", "body": json.dumps({"id": number, "key": key, "args": args})})
        cls.app_folder_id = len(cls.cases) + len(cls.after_navigation) + 1
        steps.append({"do": "web_message", "body": json.dumps(
            {"id": cls.app_folder_id, "key": "plugin:path|resolve_directory", "args": {"directory": "appLocalData"}})})
        steps.append({"do": "wait", "milliseconds": 300})
        steps.append({"do": "close_window"})
        with session() as wine:
            wine.set_dpi(96)
            cls.program_run = wine.run({"steps": steps})
        cls.answers = {}
        for entry in cls.program_run.calls("WebView.PostWebMessageAsString"):
            answer = json.loads(entry["message"])
            cls.answers[answer.pop("id")] = answer

    def test_each_command_answers(self):
        self.assertEqual(self.program_run.exit_code, 0, self.program_run.describe())
        for number, (key, args, expected) in enumerate(self.cases + self.after_navigation, start=1):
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
            'window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch("app:ping",{"n":1},[[1,7]])',
        ])

    def test_every_document_gets_the_event_module(self):
        added = [entry["script"] for entry in self.program_run.calls("WebView.AddScriptToExecuteOnDocumentCreated")]
        self.assertTrue(added)
        for script in added:
            self.assertIn('defineProperty(window, "__CORVEL_EVENTS__"', script)


if __name__ == "__main__":
    wine_e2e.main()
