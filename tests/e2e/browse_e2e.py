#!/usr/bin/env python3
"""End-to-end tests of what a page gets beyond its own document: downloads,
links to other sites and other schemes, and the navigation keys. Same setting
as driver.py (same arguments):

    browse_e2e.py --program corvel-dirore-e2e --probe x11_probe --port N [tests]

A stand-in xdg-open first on PATH records what the shell hands to the
desktop; clicks and keys are real (xdotool, through XTest).
"""

import json
import os
import subprocess
import sys
import time

import driver
from driver import EndToEnd
from harness import use_own_display, wait_until

STAND_IN = """#!%s
import json, os, sys
with open(os.environ["CORVEL_E2E_XDG_OPEN_LOG"], "a") as log:
    log.write(json.dumps(sys.argv[1:]) + "\\n")
""" % sys.executable


def wait_for(condition, what):
    return wait_until(condition, 30, "timed out waiting for " + what)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def click_row(shell, row):
    """Clicks the page's row `row` (50 pixels apart, the first at y = 20)."""
    window = shell.window()
    xdotool("mousemove", "--sync", str(window["x"] + 100), str(window["y"] + 50 * row + 20))
    time.sleep(0.2)
    xdotool("click", "1")


class Browsing(EndToEnd):
    def setUp(self):
        super().setUp()
        tools = self.shell.home / "bin"
        tools.mkdir()
        (tools / "xdg-open").write_text(STAND_IN)
        (tools / "xdg-open").chmod(0o755)
        self.handed_log = self.shell.home / "xdg-open.log"
        self.downloads = self.shell.home / "Saved files"
        (self.shell.home / "config").mkdir()
        (self.shell.home / "config" / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Saved files"\n')
        self.shell.extra_environment = {"PATH": "%s:%s" % (tools, os.environ["PATH"]),
                                  "CORVEL_E2E_XDG_OPEN_LOG": str(self.handed_log)}

    def handed(self):
        """What xdg-open was called with, call by call."""
        if not self.handed_log.exists():
            return []
        return [json.loads(line) for line in self.handed_log.read_text().splitlines()]

    def visible_windows(self):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.shell.process.pid)],
                                capture_output=True, text=True)
        return [line for line in result.stdout.split()]

    def click_row(self, row):
        click_row(self.shell, row)


class Downloads(Browsing):
    def test_same_name_twice_keeps_both_and_a_broken_one_leaves_nothing(self):
        self.shell.start("downloads.html")
        self.assertEqual(self.shell.report(), {"started": True})
        self.shell.wait_for_hook_line("page-load finished " + self.url("/"))

        def settled():
            names = sorted(path.name for path in self.downloads.iterdir()) if self.downloads.exists() else []
            done = names == ["report (1).csv", "report.csv"] and "Download of broken.bin failed" in self.shell.log()
            return names if done else None

        wait_for(settled, "two saved downloads and a failed one")
        contents = sorted((self.downloads / name).read_text() for name in ("report.csv", "report (1).csv"))
        self.assertEqual(contents, ["a" * 100000, "b" * 200000])
        self.assertIn("Downloaded %s/report" % self.downloads, self.shell.log())
        # The page stays where it was.
        self.assertNotIn("page-load started " + self.url("/download/"), "\n".join(self.shell.hook_lines()))


class Links(Browsing):
    # (row of links.html, what xdg-open gets, URL the window loads instead)
    CASES = [
        ("other site", 2, "{other}/other?a=1&b=2", None),
        ("mailto", 3, "mailto:desk@example.com?subject=Order%201", None),
        ("tel", 4, "tel:+15550100", None),
        ("new window, other site", 6, "{other}/blank-target", None),
        ("link in a frame of another site", 7, "{other}/from-frame", None),
        ("same origin", 0, None, "/blank.html"),
        ("granted host", 1, None, "https://www.localhost/granted"),
    ]

    def load_finished(self):
        lines = self.shell.hook_lines()
        started = sum(line.startswith("page-load started ") for line in lines)
        return started > 0 and sum(line.startswith("page-load finished ") for line in lines) == started

    def test_user_clicks_stay_or_go_to_the_system(self):
        other = self.shell.other_origin
        running = False
        for name, row, handed, loaded in self.CASES:
            with self.subTest(name):
                # A page that stayed serves the next case; one that left is started again.
                if not running:
                    self.shell.stop()
                    self.shell.start("links.html")
                    self.shell.report()
                    # The page reports from its load event, a moment before
                    # the engine's own completion reaches the shell.
                    wait_for(self.load_finished, "the page's load to finish")
                    running = True
                self.handed_log.unlink(missing_ok=True)
                lines_before = len(self.shell.hook_lines())
                self.click_row(row)
                if handed:
                    wait_for(lambda: self.handed(), "xdg-open")
                    self.assertEqual(self.handed(), [[handed.format(other=other)]])
                    self.assertEqual(self.shell.hook_lines()[lines_before:], [], "the page stays")
                else:
                    running = False
                    target = loaded if loaded.startswith("https:") else self.url(loaded)
                    self.shell.wait_for_hook_line("page-load finished " + target)
                    self.assertEqual(self.handed(), [])

    def test_an_unknown_scheme_goes_out_only_after_the_user_confirms(self):
        self.shell.start("links.html")
        self.shell.report()
        self.shell.window()
        before = wait_for(self.visible_windows, "the main window")
        self.click_row(5)
        # The mailto link after it is handed over first: the other waits for the dialog.
        self.click_row(3)
        wait_for(lambda: self.handed(), "xdg-open")
        self.assertEqual(self.handed(), [["mailto:desk@example.com?subject=Order%201"]])
        dialogs = wait_for(lambda: [w for w in self.visible_windows() if w not in before], "the dialog")
        xdotool("windowfocus", "--sync", dialogs[0])
        xdotool("key", "alt+o")
        wait_for(lambda: len(self.handed()) == 2, "the confirmed hand-over")
        self.assertEqual(self.handed()[1], ["zoommtg://join?id=1"])

    def test_a_remote_page_reaches_no_file_and_no_data_document(self):
        self.shell.start("remote_schemes.html")
        page = self.shell.report()
        self.assertEqual(page, {"location": self.shell.other_origin + "/remote_schemes.html"})
        # The engine keeps a remote page from local files itself; a data
        # document the shell refuses.
        self.assertIn("refused a navigation to data:text/html,<p>replaced</p>", self.shell.log())
        self.assertEqual(self.handed(), [])


class Popups(Browsing):
    """Windows a page opens: a shell window of its own label whatever the
    site, related to its opener (window.opener, postMessage both ways, the
    opener's handle is the window), placed as asked within the 1920 x 1080
    screen, granted nothing, closed by its own window.close()."""

    # (case, row of popups.html, what the window reports (None: a page that
    # reports nothing), its opener, inner size, place on the screen)
    CASES = [
        ("same origin", 0, "?same", True, [500, 400], [100, 50]),
        ("granted host", 1, None, True, None, None),
        ("other site, too large and past the corner", 2, "?other", True, [1920, 300], [0, 780]),
        ("from a frame of another site, no place asked", 3, "?frame", True, [450, 350], [735, 365]),
        ("new window link, same origin", 4, "?link", False, None, None),
    ]

    def test_window_open_and_new_window_links(self):
        self.shell.start("popups.html")
        self.assertEqual(self.shell.report(), {"ready": self.url("/")})
        wait_for(self.visible_windows, "the main window")
        for number, (name, row, child, has_opener, size, place) in enumerate(self.CASES, start=1):
            with self.subTest(name):
                label = "popup-%d" % number
                before = self.visible_windows()
                self.click_row(row)
                opened = wait_for(lambda: [w for w in self.visible_windows() if w not in before], "the new window")
                self.assertEqual(len(opened), 1)
                if child is None:
                    self.shell.wait_for_hook_line("page-load finished https://www.localhost/granted in " + label)
                    continue
                origin = self.shell.other_origin if row in (2, 3) else self.shell.production_origin
                self.shell.wait_for_hook_line("page-load finished %s/popup_child.html%s in %s" % (origin, child, label))
                page = self.shell.report()
                self.assertEqual(page["child"], child)
                self.assertEqual(page["hasOpener"], has_opener)
                # Its own label, which the permission set grants nothing.
                self.assertEqual(page["label"], label)
                self.assertEqual(page["shell"], {"ok": False, "error": "Command plugin:window|title not allowed by ACL"})
                if size is not None:
                    self.assertEqual((page["size"], page["place"]), (size, place))
                if has_opener:
                    # The opener's ping came back from the window its open()
                    # returned; told to, the window closes itself.
                    self.assertEqual(self.shell.report(), {"from": child, "origin": origin, "sameWindow": True})
                    wait_for(lambda: self.visible_windows() == before, "the window to close itself")
        self.assertEqual(self.handed(), [])

class Fullscreen(Browsing):
    """A page's fullscreen request under a window manager (openbox, on a
    1920 x 1080 screen of the test's own): the window becomes fullscreen with
    only the page on the screen; Esc or the page's own exit gives it back."""

    def setUp(self):
        use_own_display(self, "1920x1080x24")
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(manager.wait, 10)
        self.addCleanup(manager.terminate)
        super().setUp()

    def window_fullscreen(self, window):
        state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        return "_NET_WM_STATE_FULLSCREEN" in state

    def test_the_page_enters_and_leaves_fullscreen(self):
        self.shell.start("fullscreen.html")
        windowed = self.shell.report()["ready"]
        window = wait_for(self.visible_windows, "the window")[0]
        # (action, then fullscreen, the page's size and what the input holds)
        cases = [
            ("click the page's request", True, [1920, 1080], ""),
            # Typing in the page stays in the page.
            ("type f into the page", None, None, None),
            ("press Esc", False, windowed, "f"),
            ("click the page's request again", True, [1920, 1080], "f"),
            ("click the page's exit", False, windowed, "f"),
        ]
        for action, fullscreen, size, typed in cases:
            with self.subTest(action):
                if action.startswith("click"):
                    xdotool("mousemove", "--window", window, "100", "20")
                    xdotool("click", "1")
                elif action.startswith("type"):
                    xdotool("mousemove", "--window", window, "100", "70")
                    xdotool("click", "1")
                    xdotool("type", "f")
                    time.sleep(1)
                    self.assertTrue(self.window_fullscreen(window))
                    continue
                else:
                    xdotool("key", "Escape")
                self.assertEqual(self.shell.report(), {"fullscreen": fullscreen, "size": size, "typed": typed})
                self.assertEqual(self.window_fullscreen(window), fullscreen)


class Keys(Browsing):
    def test_reload_back_and_forward(self):
        self.shell.start("links.html")
        self.assertEqual(self.shell.report(), {"ready": self.url("/")})
        self.click_row(0)
        self.shell.wait_for_hook_line("page-load finished " + self.url("/blank.html"))
        xdotool("windowfocus", "--sync", wait_for(self.visible_windows, "the window")[0])
        # (key or button, page then loaded)
        cases = [(["key", "alt+Left"], "/"), (["key", "alt+Right"], "/blank.html"), (["click", "8"], "/"),
                 (["click", "9"], "/blank.html"), (["key", "ctrl+r"], "/blank.html"), (["key", "F5"], "/blank.html")]
        for action, loaded in cases:
            with self.subTest(action=action):
                before = len(self.shell.hook_lines())
                xdotool(*action)
                wait_for(lambda: len(self.shell.hook_lines()) >= before + 2, "a page load")
                self.assertEqual(self.shell.hook_lines()[before:before + 2],
                                 ["page-load started " + self.url(loaded), "page-load finished " + self.url(loaded)])


class ScriptDialogs(Browsing):
    def answer_dialog(self, others, key):
        """Presses `key` in the one window beside `others`, a dialog titled
        with the product name, and waits for it to close."""
        dialog = wait_for(lambda: [w for w in self.visible_windows() if w not in others], "a dialog")[0]
        title = subprocess.run(["xdotool", "getwindowname", dialog], capture_output=True, text=True).stdout
        self.assertEqual(title.strip(), "Corvel Dirore")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", key)
        wait_for(lambda: dialog not in self.visible_windows(), "the dialog to close")

    def test_dialogs_carry_the_product_name_and_return_the_answers(self):
        self.shell.start("dialogs.html")
        main = wait_for(self.visible_windows, "the window")
        # (key pressed in the dialog, its answer to the page; None for the alert)
        cases = [("Return", None), ("Return", True), ("Return", "101.5"), ("Escape", False)]
        for key, _ in cases:
            self.answer_dialog(main, key)
        self.assertEqual(self.shell.report(), {"answers": [answer for _, answer in cases[1:]]})

    def test_leaving_a_page_with_unsaved_work_asks_first(self):
        self.shell.start("leaving.html")
        self.assertEqual(self.shell.report(), {"ready": self.url("/")})
        main = wait_for(self.visible_windows, "the window")
        self.click_row(0)
        xdotool("type", "100")
        # (key pressed in the dialog, whether the page is left: Enter and Esc stay)
        cases = [("Return", False), ("Escape", False), ("alt+l", True)]
        for key, leaves in cases:
            with self.subTest(key=key):
                lines_before = len(self.shell.hook_lines())
                xdotool("windowfocus", "--sync", main[0])
                xdotool("key", "F5")
                self.answer_dialog(main, key)
                if leaves:
                    self.assertEqual(self.shell.report(), {"ready": self.url("/")})
                else:
                    time.sleep(1)
                    self.assertEqual(self.shell.hook_lines()[lines_before:], [], "the page stays")


if __name__ == "__main__":
    driver.main()
