#!/usr/bin/env python3
"""End-to-end tests of the program in the real engine (WebKitGTK under the
X display in $DISPLAY, normally the Xvfb that scripts/test starts).

    driver.py --program corvel-dirore-e2e --probe x11_probe --port N [tests]

The program is the test build whose URL setting is http://localhost:N/
(the server listens on 127.0.0.1).
"""

import argparse
import re
import sys
import unittest

from harness import Harness, use_own_display
from page_checks import (MODULE_KEYS, RECORD_KEYS, CloseCheck, DeliveryChecks, PageTest,  # noqa: F401  (for faults_e2e)
                         RefusalChecks, not_allowed)

CONFIG = {}


class EndToEnd(PageTest):
    def make_harness(self):
        return Harness(CONFIG["program"], CONFIG["probe"], CONFIG["port"])


class Window(CloseCheck, EndToEnd):
    def test_window_is_titled_sized_centred_and_limited(self):
        self.shell.start("blank.html")
        window = self.shell.window()
        root_width, root_height = window["root"]
        self.assertEqual(window["title"], "Corvel Dirore")
        self.assertEqual((window["width"], window["height"]), (1280, 800))
        self.assertEqual((window["x"], window["y"]), ((root_width - 1280) // 2, (root_height - 800) // 2))
        self.assertEqual(window["min_size"], [900, 600])
        self.assertIsNone(window["max_size"])
        self.assertEqual(window["icon"], [32, 32])


class SmallScreen(EndToEnd):
    """A window larger than the screen (1280 x 800 on 1024 x 768, no window
    manager) opens shrunk into the work area, never below its minimum size,
    and placed within it."""

    def setUp(self):
        # The program and the probe both go to the small screen.
        use_own_display(self, "1024x768x24")
        super().setUp()

    def test_window_fills_the_work_area(self):
        self.shell.start("blank.html")
        window = self.shell.window()
        self.assertEqual(window["root"], [1024, 768])
        self.assertEqual((window["x"], window["y"], window["width"], window["height"]), (0, 0, 1024, 768))
        self.assertEqual(window["min_size"], [900, 600])


class DeviceDelivery(DeliveryChecks, EndToEnd):
    def test_global_and_event_without_local_storage(self):
        self.shell.state.headers["storage_disabled.html"] = {"Content-Security-Policy": "sandbox allow-scripts"}
        self.shell.start("storage_disabled.html")
        page = self.shell.report()
        self.assertEqual(page, {"recordType": "object", "detailIsRecord": True, "storageError": "SecurityError"})


class Bridge(RefusalChecks, EndToEnd):
    def test_production_page(self):
        cases = [
            ("plugin:window|title", {"key": "plugin:window|title", "ok": True, "value": "Corvel Dirore"}),
            ("plugin:window|inner_size",
             {"key": "plugin:window|inner_size", "ok": True, "value": {"width": 1280, "height": 800}}),
            ("plugin:app|version", {"key": "plugin:app|version", "ok": True, "value": "0.1.0"}),
            ("plugin:webview|get_all_webviews",
             {"key": "plugin:webview|get_all_webviews", "ok": True,
              "value": [{"label": "main", "windowLabel": "main"}]}),
            ("plugin:window|set_title", not_allowed("plugin:window|set_title")),
            ("plugin:window|start_dragging", not_allowed("plugin:window|start_dragging")),
            ("plugin:log|log", not_allowed("plugin:log|log")),
            ("plugin:tray|new", {"key": "plugin:tray|new", "ok": False, "error": "Command new not found"}),
            ("no_such_command", {"key": "no_such_command", "ok": False, "error": "Command no_such_command not found"}),
        ]
        self.shell.state.cases["production"] = [[key, {"title": "changed"}] for key, _ in cases]
        self.shell.start("bridge.html")
        page = self.shell.report()
        self.assertEqual(page["globals"],
                         {"inShell": True, "windowLabel": "main", "webviewLabel": "main", "frozen": True})
        for (key, expected), result in zip(cases, page["results"], strict=True):
            with self.subTest(key=key):
                self.assertEqual(result, expected)

    def test_every_document_speaks_from_its_first_script(self):
        # Cross-origin isolation makes the engine move each document to a
        # process of its own: the page token must still be in place first.
        isolation = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"}
        self.shell.state.headers["early_invoke.html"] = isolation
        self.shell.start("early_invoke.html")
        results = [self.shell.report() for _ in range(10)]
        self.assertEqual(results, [{"visit": visit, "ok": True, "value": "Corvel Dirore"} for visit in range(1, 11)])

    def test_malformed_messages_are_answered_and_the_shell_goes_on(self):
        self.shell.start("bridge_malformed.html")
        page = self.shell.report()
        for answer in page["answers"]:
            with self.subTest(answer=answer):
                self.assertFalse(answer["ok"])
                self.assertRegex(answer["error"], r"^(malformed request|request too large): ")
        self.assertEqual(page["titleAfterwards"], "Corvel Dirore")
        self.assertFalse(page["handlerReachable"])
        self.assertIsNone(self.shell.process.poll())


class Persistence(EndToEnd):
    def test_local_storage_and_cookies_survive_a_restart(self):
        self.shell.start("persist_set.html")
        self.assertEqual(self.shell.report(), {"stored": "kept", "cookie": "corvel_e2e=kept"})
        self.shell.window()
        self.assertEqual(self.shell.close_window(), 0, self.shell.log())

        profile = self.shell.data_home / "vud.izuvozudezir.ovazeru"
        contents = sorted(str(path.relative_to(profile)) for path in profile.rglob("*"))
        self.assertIn("cookies.sqlite", contents)
        self.assertTrue(any(name.startswith("localstorage/http_localhost_") for name in contents), contents)
        self.shell.start("persist_get.html")
        self.assertEqual(self.shell.report(), {"stored": "kept", "cookie": "corvel_e2e=kept"})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--port", type=int, required=True)
    options, rest = parser.parse_known_args()
    CONFIG.update(program=options.program, probe=options.probe, port=options.port)
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
