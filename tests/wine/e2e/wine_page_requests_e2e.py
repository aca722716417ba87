#!/usr/bin/env python3
"""End-to-end tests of what a page asks of the Windows program beyond its
own document, under Wine with the stand-in runtime raising the events: where
a navigation goes (NavigationStarting), new windows (NewWindowRequested,
with a page's popup as a shell window of its own), permission requests
(PermissionRequested) and the page's fullscreen. Each table of cases is one
run of the program, its cases one scenario step each; the log between two
steps is what the program answered to the first. What the program hands to
the system is seen by a stand-in handler of each scheme (the probe's record
mode, registered for the test in the prefix's classes). Same arguments as
wine_e2e.py, whose session and helpers it uses.
"""

import json
import pathlib
import subprocess
import unittest

import wine_e2e
from wine_e2e import app_url, session, www_host, api_host
from wine_session import windows_path

OTHER = "https://elsewhere.example/"
HANDLED_SCHEMES = ("https", "http", "mailto", "tel", "corvelext")
DEFAULT_BUTTON_CANCEL = 2
DEFAULT_BUTTON_NO = 7


class HandlerRecord:
    """The probe as the prefix's handler of HANDLED_SCHEMES (Wine reads the
    machine's classes only): registered once in the tests' own prefix, in
    place of Wine's browser. `opened()` lists the targets it was given since
    the context began."""

    def __init__(self, wine):
        self.wine = wine
        self.file = wine.work / "opened.jsonl"

    def __enter__(self):
        self.file.unlink(missing_ok=True)
        marker = self.wine.prefix / ".corvel-scheme-handlers"
        if not marker.exists():
            command = f'"{windows_path(self.wine.probe)}" record "{windows_path(self.file)}" "%1"'
            escaped = command.replace("\\", "\\\\").replace('"', '\\"')
            lines = ["REGEDIT4", ""]
            for scheme in HANDLED_SCHEMES:
                key = rf"HKEY_LOCAL_MACHINE\Software\Classes\{scheme}"
                lines += [f"[{key}]", '"URL Protocol"=""', "", f"[{key}\\shell\\open\\command]", f'@="{escaped}"', ""]
            registry = self.wine.work / "scheme-handlers.reg"
            registry.write_text("\r\n".join(lines))
            subprocess.run(["wine", "reg", "import", windows_path(registry)], env=self.wine._base_env(), check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            marker.touch()
        return self

    def __exit__(self, *exc):
        pass

    def opened(self):
        if not self.file.exists():
            return []
        return [json.loads(line)["args"][0] for line in self.file.read_text().splitlines() if line.strip()]


def step_slices(run):
    """For each scenario step, the log entries from it to the next step."""
    starts = [i for i, e in enumerate(run.log) if e.get("event") == "step"]
    slices = {}
    for number, start in enumerate(starts):
        end = starts[number + 1] if number + 1 < len(starts) else len(run.log)
        slices[run.log[start]["index"]] = run.log[start:end]
    return slices


def names(entries):
    return [e.get("call") or e.get("event") for e in entries]


def calls(entries, name):
    return [e for e in entries if e.get("call") == name]


def run_cases(cases, before=(), after=()):
    """Runs the program once over `before`, one step per case (with a dialog
    answer where the case has one), then `after`; returns (run, the log slice
    of each case, the targets handed to the system by each case)."""
    steps = [{"do": "content_loading", "source": app_url()}, *before]
    positions = []
    for case in cases:
        positions.append(len(steps))
        steps.append(case["step"])
        if case.get("answer"):
            steps.append({"do": "answer_dialog", "button": case["answer"]})
        # The system's handler runs as a process of its own; an answered
        # dialog's outcome comes from the program's loop.
        steps.append({"do": "wait", "milliseconds": 400 if case.get("opens") or case.get("answer") else 0})
    positions.append(len(steps))
    steps += [*after, {"do": "wait", "milliseconds": 300}, {"do": "close_window"}]
    with session() as wine, HandlerRecord(wine) as handlers:
        run = wine.run({"steps": steps})
        opened = handlers.opened()
    slices = step_slices(run)
    per_case = []
    for start, end in zip(positions, positions[1:]):
        per_case.append([entry for index in range(start, end) for entry in slices.get(index, [])])
    return run, per_case, opened


class Navigations(unittest.TestCase):
    """NavigationStarting of the main window's page (the application's own):
    what stays, what goes to the default browser or the scheme's handler,
    what is asked and what is refused."""

    @staticmethod
    def cases():
        return [
            # name, target, user-initiated, redirected, dialog answer, cancelled
            ("same origin, user's click", app_url(path="/orders"), True, False, None, False),
            ("granted host, user's click", app_url(host=www_host(), path="/help"), True, False, None, False),
            ("other site, user's click", OTHER + "news", True, False, None, True),
            ("other site, page's script", OTHER + "sso", False, False, None, False),
            ("other site, server's redirect", OTHER + "callback", True, True, None, False),
            ("mailto", "mailto:desk@zovudaveziva.example", True, False, None, True),
            ("tel", "tel:+3312345678", False, False, None, True),
            ("other scheme, user agrees", "corvelext:open?id=7", True, False, "ok", True),
            ("other scheme, user declines", "corvelext:open?id=8", True, False, "cancel", True),
        ]
    # From a page of another site (reached by a sign-in redirect): what it may
    # not load at the top level, and the user's reload of it.
    @staticmethod
    def remote_cases():
        return [
            ("file from a remote page", "file:///C:/users/Public/secret.txt", True, False, None, True),
            ("javascript from a remote page", "javascript:alert(1)", True, False, None, True),
            ("data from a remote page", "data:text/html,<b>x</b>", False, False, None, True),
            ("reload of the remote page", OTHER + "sso", True, False, None, False),
        ]

    @staticmethod
    def steps(table):
        return [{"name": name, "answer": answer, "opens": cancels and not answer == "cancel",
                 "step": {"do": "navigation_starting", "uri": uri, "user_initiated": user, "redirected": redirected}}
                for name, uri, user, redirected, answer, cancels in table]

    @classmethod
    def setUpClass(cls):
        cls.CASES, cls.REMOTE_CASES = cls.cases(), cls.remote_cases()
        cases = cls.steps(cls.CASES)
        cls.run_, cls.logs, cls.opened = run_cases(
            cases, after=[{"do": "content_loading", "source": OTHER + "sso"}])
        remote = cls.steps(cls.REMOTE_CASES)
        cls.remote_run, cls.remote_logs, cls.remote_opened = run_cases(
            remote, before=[{"do": "content_loading", "source": OTHER + "sso"}])

    def test_each_case(self):
        self.assertEqual(self.run_.exit_code, 0, self.run_.describe())
        expected_opened = []
        for (name, uri, _, _, answer, cancels), log in zip(self.CASES, self.logs):
            with self.subTest(name):
                cancelled = [e["value"] for e in calls(log, "NavigationStartingArgs.put_Cancel")]
                self.assertEqual(cancelled, [True] if cancels else [], names(log))
                dialogs = [e for e in log if e.get("event") == "dialog"]
                self.assertEqual(len(dialogs), 1 if answer else 0)
                if answer:
                    self.assertIn('"corvelext:"', dialogs[0]["text"])
                    self.assertIn(uri, dialogs[0]["text"])
                    self.assertEqual(dialogs[0]["title"], "Corvel Dirore")
                    self.assertEqual(dialogs[0]["default_button"], DEFAULT_BUTTON_CANCEL)
                if cancels and answer != "cancel":
                    expected_opened.append(uri)
        self.assertEqual(self.opened, expected_opened)

    def test_remote_page_cannot_reach_local_files_or_run_script(self):
        self.assertEqual(self.remote_run.exit_code, 0, self.remote_run.describe())
        for (name, _, _, _, _, cancels), log in zip(self.REMOTE_CASES, self.remote_logs):
            with self.subTest(name):
                cancelled = [e["value"] for e in calls(log, "NavigationStartingArgs.put_Cancel")]
                self.assertEqual(cancelled, [True] if cancels else [], names(log))
        self.assertEqual(self.remote_opened, [])
        self.assertIn("refused a navigation to file:///C:/users/Public/secret.txt", self.remote_run.stderr)


class NewWindows(unittest.TestCase):
    """NewWindowRequested: a script's popup of any site and a link to the
    application's own origins get a shell window whose web view answers the
    request (related to the opener, placed as asked within the work area,
    granted nothing, closed by its page); a link to another site goes to the
    default browser and opens nothing."""

    @classmethod
    def setUpClass(cls):
        def new_window(uri, user, features=None):
            return {"do": "new_window_requested", "uri": uri, "user_initiated": user, "features": features or {}}

        cls.cases = [
            # name, step, web view of the new window (None: no window), handed to the system
            ("script popup, same origin, placed",
             new_window(app_url(path="/chart"), False, {"left": 120, "top": 90, "width": 500, "height": 400}), 1, None),
            ("script popup, other site, asks for a place off the screen",
             new_window(OTHER + "3ds", False, {"left": 90000, "top": 90000, "width": 300, "height": 200}), 2, None),
            ("user's link, granted host", new_window(app_url(host=api_host(), path="/doc"), True), 3, None),
            ("user's link, other site", new_window(OTHER + "article", True), None, OTHER + "article"),
            ("user's link, mailto", new_window("mailto:desk@zovudaveziva.example", True), None,
             "mailto:desk@zovudaveziva.example"),
            ("script popup, javascript from the application", new_window("javascript:void(0)", False), 4, None),
        ]
        # Each waits for its window (made from the program's loop) or its handler.
        cases = [{"name": name, "step": step, "opens": True} for name, step, _, handed in cls.cases]
        after = [
            {"do": "inspect_window", "web_view": 1},
            {"do": "inspect_window", "web_view": 2},
            # The popup's page asks for a command; its label is granted nothing.
            {"do": "content_loading", "source": app_url(path="/chart"), "web_view": 1},
            {"do": "web_message", "web_view": 1,
             "body": json.dumps({"id": 41, "key": "plugin:window|title", "args": {}})},
            {"do": "window_close_requested", "web_view": 2},
            {"do": "wait", "milliseconds": 300},
            # The main window's page cannot close its window.
            {"do": "window_close_requested"},
            {"do": "wait", "milliseconds": 300},
            {"do": "inspect_window"},
        ]
        cls.run_, cls.logs, cls.opened = run_cases(cases, after=after)

    def test_each_case(self):
        self.assertEqual(self.run_.exit_code, 0, self.run_.describe())
        for (name, step, web_view, handed), log in zip(self.cases, self.logs):
            with self.subTest(name):
                new_windows = [e["web_view"] for e in calls(log, "NewWindowRequestedArgs.put_NewWindow")]
                handled = [e["value"] for e in calls(log, "NewWindowRequestedArgs.put_Handled")]
                self.assertEqual(handled, [True], names(log))
                if web_view is None:
                    self.assertEqual(new_windows, [])
                    self.assertEqual(calls(log, "NewWindowRequestedArgs.GetDeferral"), [])
                else:
                    self.assertEqual(new_windows, [web_view], names(log))
                    # Answered within the deferral, which completes after.
                    order = names(log)
                    self.assertLess(order.index("NewWindowRequestedArgs.GetDeferral"),
                                    order.index("NewWindowRequestedArgs.put_NewWindow"))
                    self.assertLess(order.index("NewWindowRequestedArgs.put_NewWindow"),
                                    order.index("NewWindowRequestedArgs.Deferral.Complete"))
                    # The runtime loads the popup's page itself.
                    self.assertEqual(calls(log, "WebView.Navigate"), [])
        self.assertEqual(self.opened, [handed for *_, handed in self.cases if handed])

    def test_popups_have_labels_of_their_own(self):
        scripts = [e["script"] for e in self.run_.calls("WebView.AddScriptToExecuteOnDocumentCreated")]
        self.assertEqual(len(scripts), 5, self.run_.describe())
        for number, script in enumerate(scripts):
            label = "main" if number == 0 else f"popup-{number}"
            self.assertIn(f'"windowLabel":"{label}"', script)

    def test_popups_share_the_openers_environment(self):
        # Related to its opener only in the opener's environment: a popup
        # that started one of its own would lose window.opener.
        self.assertEqual(len(self.run_.calls("CreateWebViewEnvironmentWithOptionsInternal")), 1, self.run_.describe())

    def test_popup_is_placed_as_asked_within_the_work_area(self):
        windows = [e for e in self.run_.log if e.get("event") == "window"]
        placed, off_screen = windows[-3], windows[-2]
        self.assertEqual(placed["client"], {"width": 500, "height": 400})
        self.assertEqual((placed["frame"]["left"], placed["frame"]["top"]), (120, 90))
        self.assertEqual(off_screen["client"], {"width": 300, "height": 200})
        work = off_screen["work_area"]
        frame = off_screen["frame"]
        self.assertEqual((frame["right"], frame["bottom"]), (work["right"], work["bottom"]))

    def test_popup_page_is_granted_nothing(self):
        answers = [json.loads(e["message"]) for e in self.run_.calls("WebView.PostWebMessageAsString")]
        self.assertIn({"id": 41, "ok": False, "error": "Command plugin:window|title not allowed by ACL"}, answers)

    def test_page_closes_its_popup_but_not_the_main_window(self):
        closing = self.run_.index(lambda e: e.get("event") == "WindowCloseRequested")
        self.assertEqual(len([e for e in self.run_.log[closing:] if e.get("call") == "Controller.Close"]), 1 + 4,
                         "the popup at once, then the main window and the popups it opened, which close with it")
        last = [e for e in self.run_.log if e.get("event") == "window"][-1]
        self.assertTrue(last["visible"], self.run_.describe())


NOTIFICATIONS, CAMERA, MICROPHONE, GEOLOCATION, OTHER_SENSORS, CLIPBOARD_READ = 4, 2, 1, 3, 5, 6
ALLOW, DENY = 1, 2


class Permissions(unittest.TestCase):
    """PermissionRequested: the application's own origins are asked once per
    origin and kind in a dialog naming the product and the origin, and the
    answer holds in later runs until the profile's file is deleted; other
    sites and their frames are denied without a question."""

    @staticmethod
    def cases():
        return [
            # name, origin, kind, dialog answer, state the page gets (None: the runtime's own)
            ("same origin, notifications, asked", app_url(path="/alerts"), NOTIFICATIONS, "yes", ALLOW),
            ("same origin, notifications, remembered", app_url(path="/other"), NOTIFICATIONS, None, ALLOW),
            ("same origin, camera, declined", app_url(), CAMERA, "no", DENY),
            ("granted host, microphone", app_url(host=www_host()), MICROPHONE, "yes", ALLOW),
            ("granted host, clipboard read, declined", app_url(host=api_host()), CLIPBOARD_READ, "no", DENY),
            ("other site, geolocation", OTHER, GEOLOCATION, None, DENY),
            ("frame of another site, notifications", "https://widgets.elsewhere.example/frame", NOTIFICATIONS, None,
             DENY),
            ("same origin, a kind the shell does not ask about", app_url(), OTHER_SENSORS, None, None),
        ]
    @staticmethod
    def later():
        return [
            ("notifications, after a restart", app_url(), NOTIFICATIONS, None, ALLOW),
            ("camera, after a restart", app_url(), CAMERA, None, DENY),
        ]

    @staticmethod
    def steps(table):
        return [{"name": name, "answer": answer,
                 "step": {"do": "permission_requested", "uri": uri, "kind": kind}}
                for name, uri, kind, answer, _ in table]

    @classmethod
    def setUpClass(cls):
        cls.CASES, cls.LATER = cls.cases(), cls.later()
        # The profile's answers, in the web view's profile folder.
        prefix = session().prefix
        stored = lambda: list(prefix.glob("drive_c/users/*/AppData/Local/*/permissions.json"))
        for old in stored():
            old.unlink()
        cls.first = run_cases(cls.steps(cls.CASES))
        cls.second = run_cases(cls.steps(cls.LATER))
        cls.files = stored()
        cls.stored = json.loads(cls.files[0].read_text()) if cls.files else {}
        for file in cls.files:
            file.unlink()
        cls.reset = run_cases(cls.steps([("notifications, after a reset", app_url(), NOTIFICATIONS, "no", DENY)]))

    def check(self, table, outcome):
        run, logs, _ = outcome
        self.assertEqual(run.exit_code, 0, run.describe())
        for (name, uri, _, answer, state), log in zip(table, logs):
            with self.subTest(name):
                states = [e["state"] for e in calls(log, "PermissionRequestedArgs.put_State")]
                self.assertEqual(states, [state] if state else [], names(log))
                dialogs = [e for e in log if e.get("event") == "dialog"]
                self.assertEqual(len(dialogs), 1 if answer else 0, names(log))
                deferrals = calls(log, "PermissionRequestedArgs.Deferral.Complete")
                self.assertEqual(len(deferrals), 1 if answer else 0)
                if answer:
                    origin = uri.split("/")[0] + "//" + uri.split("/")[2]
                    self.assertIn(origin + " wants to", dialogs[0]["text"])
                    self.assertIn("Corvel Dirore", dialogs[0]["text"])
                    self.assertEqual(dialogs[0]["title"], "Corvel Dirore")
                    self.assertEqual(dialogs[0]["default_button"], DEFAULT_BUTTON_NO)

    def test_first_run(self):
        self.check(self.CASES, self.first)

    def test_answers_hold_after_a_restart(self):
        self.check(self.LATER, self.second)
        self.assertEqual(len(self.files), 1)
        folder = self.first[0].calls("CreateWebViewEnvironmentWithOptionsInternal")[0]["user_data_folder"]
        self.assertEqual(self.files[0].parent.name.lower(), pathlib.PureWindowsPath(folder).name.lower())
        own = app_url().rstrip("/")
        self.assertEqual(self.stored.get(own), {"notifications": "allow", "camera": "deny"}, self.stored)

    def test_deleting_the_file_asks_again(self):
        self.check([("notifications, after a reset", app_url(), NOTIFICATIONS, "no", DENY)], self.reset)


class FullScreen(unittest.TestCase):
    """The page's fullscreen covers the window's monitor without frame; its
    end brings the window back as it was."""

    @classmethod
    def setUpClass(cls):
        is_fullscreen = {"do": "web_message", "body": json.dumps(
            {"id": 1, "key": "plugin:window|is_fullscreen", "args": {}})}
        steps = [
            {"do": "content_loading", "source": app_url()},
            {"do": "inspect_window"},
            {"do": "full_screen_changed", "full_screen": True},
            {"do": "inspect_window"},
            is_fullscreen,
            {"do": "full_screen_changed", "full_screen": False},
            {"do": "inspect_window"},
            {"do": "close_window"},
        ]
        with session() as wine:
            cls.run_ = wine.run({"steps": steps})
        cls.before, cls.during, cls.after = [e for e in cls.run_.log if e.get("event") == "window"]

    def test_fills_the_monitor_and_comes_back(self):
        self.assertEqual(self.run_.exit_code, 0, self.run_.describe())
        self.assertEqual(self.during["frame"], self.during["monitor"])
        self.assertFalse(self.during["caption"])
        self.assertEqual(self.after["frame"], self.before["frame"])
        self.assertTrue(self.after["caption"])
        answer = json.loads(self.run_.calls("WebView.PostWebMessageAsString")[0]["message"])
        self.assertEqual(answer, {"id": 1, "ok": True, "value": True})


if __name__ == "__main__":
    wine_e2e.main()
