#!/usr/bin/env python3
"""End-to-end tests of the path, image, resources and event modules through
the real bridge, in the same setting as driver.py (same arguments):

    modules_e2e.py --program corvel-dirore-e2e --probe x11_probe --port N [tests]
"""

import base64
import os
import pathlib
import subprocess

import driver
from driver import CONFIG, EndToEnd

IDENTIFIER = "vud.izuvozudezir.ovazeru"
REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
ICON_PNG = REPOSITORY / "icons" / "32x32.png"
ICON_ICO = REPOSITORY / "icons" / "icon.ico"
# The icon's background, every pixel opaque (README, Icons).
CREAM = bytes([0xF4, 0xE6, 0xD9, 0xFF])


def ok(key, value):
    return {"key": key, "ok": True, "value": value}


def failed(key, error):
    return {"key": key, "ok": False, "error": error}


class Modules(EndToEnd):
    def run_steps(self, steps):
        """Runs the [key, args] steps in modules.html; answers their results."""
        self.shell.state.cases["steps"] = [[key, args] for key, args, _ in steps]
        self.shell.start("modules.html")
        return self.shell.report()["results"]

    def check(self, steps, results):
        for (key, args, expected), result in zip(steps, results, strict=True):
            with self.subTest(key=key, args=args):
                self.assertEqual(result, expected)

    def test_path_commands_answer_with_the_users_folders(self):
        home = self.shell.home
        tmp = os.environ.get("TMPDIR", "")
        temp = tmp if tmp.startswith("/") else "/tmp"
        program_folder = str(pathlib.Path(CONFIG["program"]).resolve().parent)
        steps = [
            ("plugin:path|resolve_directory", {"directory": "appData"},
             ok("plugin:path|resolve_directory", "%s/%s" % (self.shell.data_home, IDENTIFIER))),
            ("plugin:path|resolve_directory", {"directory": "appConfig", "path": "settings/ui.json"},
             ok("plugin:path|resolve_directory", "%s/config/%s/settings/ui.json" % (home, IDENTIFIER))),
            ("plugin:path|resolve_directory", {"directory": "appCache"},
             ok("plugin:path|resolve_directory", "%s/cache/%s" % (home, IDENTIFIER))),
            ("plugin:path|resolve_directory", {"directory": "appLog"},
             ok("plugin:path|resolve_directory", "%s/.local/state/%s/logs" % (home, IDENTIFIER))),
            ("plugin:path|resolve_directory", {"directory": "home"}, ok("plugin:path|resolve_directory", str(home))),
            ("plugin:path|resolve_directory", {"directory": "desktop"},
             ok("plugin:path|resolve_directory", "%s/Desktop" % home)),
            ("plugin:path|resolve_directory", {"directory": "temp"}, ok("plugin:path|resolve_directory", temp)),
            ("plugin:path|resolve_directory", {"directory": "resource"},
             ok("plugin:path|resolve_directory", program_folder)),
            ("plugin:path|resolve", {"paths": ["a", "../b"]},
             ok("plugin:path|resolve", os.path.join(os.getcwd(), "b"))),
            ("plugin:path|join", {"paths": ["/srv", "x/", "../y"]}, ok("plugin:path|join", "/srv/y")),
            ("plugin:path|normalize", {"path": "a//b/./c/.."}, ok("plugin:path|normalize", "a/b")),
            ("plugin:path|dirname", {"path": "/a/b/c.txt"}, ok("plugin:path|dirname", "/a/b")),
            ("plugin:path|basename", {"path": "/a/b/c.txt", "ext": ".txt"}, ok("plugin:path|basename", "c")),
            ("plugin:path|extname", {"path": "archive.tar.gz"}, ok("plugin:path|extname", ".gz")),
            ("plugin:path|is_absolute", {"path": "/a"}, ok("plugin:path|is_absolute", True)),
            ("plugin:path|is_absolute", {"path": "a"}, ok("plugin:path|is_absolute", False)),
        ]
        self.check(steps, self.run_steps(steps))

    def test_images_live_in_the_pages_resource_table(self):
        pixels = bytes([255, 0, 0, 255, 0, 0, 255, 128])
        png = base64.b64encode(ICON_PNG.read_bytes()).decode()
        steps = [
            # 0-2: pixels in, the same pixels out
            ("plugin:image|new", {"rgba": base64.b64encode(pixels).decode(), "width": 2, "height": 1}, None),
            ("plugin:image|size", {"rid": {"$result": 0}}, ok("plugin:image|size", {"width": 2, "height": 1})),
            ("plugin:image|rgba", {"rid": {"$result": 0}}, ok("plugin:image|rgba", base64.b64encode(pixels).decode())),
            # 3-7: the icon decoded from a file and from bytes, and from the .ico's first image
            ("plugin:image|from_path", {"path": str(ICON_PNG)}, None),
            ("plugin:image|from_bytes", {"bytes": png}, None),
            ("plugin:image|from_path", {"path": str(ICON_ICO)}, None),
            ("plugin:image|size", {"rid": {"$result": 5}}, ok("plugin:image|size", {"width": 32, "height": 32})),
            ("plugin:image|rgba", {"rid": {"$result": 3}}, None),
            ("plugin:image|rgba", {"rid": {"$result": 4}}, None),
            ("plugin:image|rgba", {"rid": {"$result": 5}}, None),
            # 10-12: closed once, then gone
            ("plugin:resources|close", {"rid": {"$result": 0}}, ok("plugin:resources|close", None)),
            ("plugin:image|size", {"rid": {"$result": 0}}, None),
            ("plugin:resources|close", {"rid": {"$result": 0}}, None),
        ]
        results = self.run_steps(steps)
        ids = [results[i]["value"] for i in (0, 3, 4, 5)]
        for index in (0, 3, 4, 5):
            self.assertTrue(results[index]["ok"], results[index])
        self.assertEqual(len(set(ids)), 4, ids)
        self.check([steps[i] for i in (1, 2, 6, 10)], [results[i] for i in (1, 2, 6, 10)])

        decoded = [base64.b64decode(results[i]["value"]) for i in (7, 8, 9)]
        self.assertEqual(len(decoded[0]), 32 * 32 * 4)
        self.assertEqual(decoded[0], decoded[1])  # file and bytes agree
        self.assertEqual(decoded[0], decoded[2])  # the .ico's first image is the 32 x 32 PNG
        self.assertEqual(decoded[0][:4], CREAM)

        gone = "unknown resource id %d (never created by this page, or already closed)" % ids[0]
        self.assertEqual(results[11], failed("plugin:image|size", gone))
        self.assertEqual(results[12], failed("plugin:resources|close", gone))

    def test_malformed_requests_get_their_error_text(self):
        missing = str(REPOSITORY / "icons" / "missing.png")
        cases = [
            ("plugin:path|normalize", {}, 'invalid args: "path" is missing'),
            ("plugin:path|join", {"paths": ["a", 1]}, 'invalid args: "paths" must be an array of strings'),
            ("plugin:path|resolve_directory", {"directory": "nowhere"},
             'unknown base directory "nowhere"; expected one of appCache, appConfig, appData, appLocalData, '
             'appLog, audio, cache, config, data, desktop, document, download, executable, font, home, localData, '
             'picture, public, resource, runtime, temp, template, video'),
            ("plugin:path|resolve_directory", {"directory": "download"},
             'base directory "download" is not available: XDG_DOWNLOAD_DIR is not set in %s/config/user-dirs.dirs'
             % self.shell.home),
            ("plugin:path|resolve_directory", {"directory": "appData", "path": "../../etc"},
             'invalid args: "path" leads outside the base directory'),
            ("plugin:image|new", {"rgba": "AAAA", "width": 2, "height": 2},
             "RGBA data of 3 bytes does not match 2 x 2 pixels (16 bytes)"),
            ("plugin:image|new", {"rgba": [], "width": 20000, "height": 1},
             "image too large: 20000 x 1 pixels; the limit is 16384 pixels a side and 256 MiB of RGBA"),
            ("plugin:image|from_bytes", {"bytes": "R0lGODlhAQABAAAAACw="},
             "unsupported image format: expected PNG, ICO, BMP or JPEG data"),
            ("plugin:image|from_bytes", {"bytes": base64.b64encode(ICON_PNG.read_bytes()[:300]).decode()},
             "corrupt image: PNG cut short"),
            ("plugin:image|from_bytes", {"bytes": "not base64!"},
             'invalid args: "bytes": invalid base64: unexpected character at offset 3'),
            ("plugin:image|from_path", {"path": missing}, 'image file not found: "%s"' % missing),
            ("plugin:image|from_path", {"path": "icons/32x32.png"}, 'invalid args: "path" must be an absolute path'),
            ("plugin:image|rgba", {"rid": "1"}, 'invalid args: "rid" must be an integer from 0 to 2^53 - 1'),
            ("plugin:resources|close", {"rid": 424242},
             "unknown resource id 424242 (never created by this page, or already closed)"),
            ("plugin:resources|close", [], "invalid args: expected an object"),
            ("plugin:event|listen", {"event": "a b", "handler": 1},
             'invalid event name "a b": only letters, digits and - / : _ are allowed'),
            ("plugin:event|listen", {"event": "x"}, 'invalid args: "handler" is missing'),
            ("plugin:event|unlisten", {"id": 99}, "unknown listener id 99 (never made by this page, or already removed)"),
            ("plugin:event|emit", {"event": "corvel:window-moved"},
             'event name "corvel:window-moved" is reserved for the shell\'s own events'),
            ("plugin:event|emit_to", {"target": {"kind": "tray"}, "event": "x"},
             'invalid args: "target" must be a label or {"kind": "any" | "window" | "webview" | "label", '
             '"label": string}'),
        ]
        # bridge.html runs the table "production" as the start page.
        self.shell.state.cases["production"] = [[key, args] for key, args, _ in cases]
        self.shell.start("bridge.html")
        results = self.shell.report()["results"]
        for (key, args, error), result in zip(cases, results, strict=True):
            with self.subTest(key=key, args=args):
                self.assertEqual(result, failed(key, error))
        self.assertIsNone(self.shell.process.poll())

    def test_events_go_round_and_the_shell_raises_window_events(self):
        self.shell.start("events.html")
        page = self.shell.report()
        self.assertEqual(page, {
            "pings": [1, 2, 4],  # not the one to another web view, nor the one after unlisten
            "once": ["first"],
            "reserved": 'event name "corvel:window-resized" is reserved for the shell\'s own events',
            "frozen": True,
        })
        subprocess.run([CONFIG["probe"], "resize", str(self.shell.process.pid), "1000", "700"], check=True)
        resized = self.shell.report()
        self.assertEqual(resized, {
            "event": "corvel:window-resized",
            "payload": {"window": "main", "logical": {"width": 1000, "height": 700},
                        "physical": {"width": 1000, "height": 700}, "scaleFactor": 1},
            "idIsNumber": True,
        })


if __name__ == "__main__":
    driver.main()
