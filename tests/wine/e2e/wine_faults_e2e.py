#!/usr/bin/env python3
"""Faults and bad input for the Windows program under Wine with the stand-in
WebView2 runtime, in the same setting as wine_e2e.py (same arguments):

  wine_faults_e2e.py --program corvel-dirore.exe --runtime <stand-in folder>
                     --probe wine_probe.exe --work <folder> --app-url <URL>
                     --icon icons/icon.ico --tools tools [unittest arguments]

The runtime reports failed processes of every kind, a page floods the
message channel, the MachineGuid registry value is missing, empty, huge or
not text, the program is started a second time while it runs, and the
user's session ends while it runs.
"""

import hashlib
import json
import pathlib
import subprocess
import sys
import time
import unittest

import wine_e2e
from wine_e2e import app_url, device_scripts, session
from wine_session import RUN_TIMEOUT, read_log

TITLE = "plugin:window|title"
MEGABYTE = 1024 * 1024
FINGERPRINT_TAIL = "|windows|x86_64|ZovudaVeziva|desktop-windows|windows|vud.izuvozudezir.ovazeru"
CRYPTOGRAPHY_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography"


def answers_by_id(run):
    answers = {}
    for entry in run.calls("WebView.PostWebMessageAsString"):
        answer = json.loads(entry["message"])
        answers.setdefault(answer.get("id"), []).append(answer)
    return answers


def wait_for_window_inspection(program, log):
    """Until the scenario has inspected the program's window (or the
    program ended, or the run's time is up)."""
    deadline = time.monotonic() + RUN_TIMEOUT
    while not any(entry.get("event") == "window" for entry in read_log(log)):
        if program.poll() is not None or time.monotonic() > deadline:
            return
        time.sleep(0.1)


class ProcessFailures(unittest.TestCase):
    """Each kind of failed process the runtime reports: the page's renderer
    (gone or stuck) loads the page again, three times a minute at most (a
    page that takes its renderer down each time is left blank then), the
    other helpers are left to the runtime; the window stays and the page is
    answered afterwards."""

    RENDERER_GIVEN_UP = "the page's renderer keeps failing; not loading it again"

    # (kind, what the shell does)
    KINDS = [(2, "reload"), (1, "reload"), (3, None), (4, None), (5, None), (6, None), (7, None), (8, None),
             (9, None), (1, "reload"), (1, "give up"), (2, "give up"), (1, "give up")]

    @classmethod
    def setUpClass(cls):
        page = app_url(path="/trade")
        steps = [{"do": "content_loading", "source": page}, {"do": "navigation_completed", "success": True}]
        cls.failure_steps = []
        for kind, _ in cls.KINDS:
            cls.failure_steps.append(len(steps))
            steps.append({"do": "process_failed", "kind": kind})
            steps.append({"do": "wait", "milliseconds": 50})
        cls.reloaded_step = len(steps)
        steps += [{"do": "content_loading", "source": page}, {"do": "navigation_completed", "success": True},
                  {"do": "web_message", "body": json.dumps({"id": 1, "key": TITLE})},
                  {"do": "inspect_window"}, {"do": "close_window"}]
        with session() as wine:
            cls.program_run = wine.run({"steps": steps})

    def test_only_the_renderer_reloads_the_page(self):
        run = self.program_run
        self.assertEqual(run.exit_code, 0, run.describe())
        bounds = self.failure_steps + [self.reloaded_step]
        for (kind, action), start, end in zip(self.KINDS, bounds, bounds[1:]):
            with self.subTest(kind=kind):
                low, high = run.step_index(start), run.step_index(end)
                reloads = [e for e in run.log[low:high] if e.get("call") == "WebView.Reload"]
                self.assertEqual(len(reloads), 1 if action == "reload" else 0)
        self.assertEqual(len(run.calls("CreateWebViewEnvironmentWithOptionsInternal")), 1)

    def test_a_renderer_that_keeps_failing_is_given_up_on_with_a_report(self):
        run = self.program_run
        self.assertEqual(len(run.calls("WebView.Reload")), 3)
        given_up = [action for _, action in self.KINDS].count("give up")
        self.assertEqual(run.stderr.count(self.RENDERER_GIVEN_UP), given_up, run.stderr)

    def test_the_page_back_gets_the_record_and_answers(self):
        run = self.program_run
        back = run.step_index(self.reloaded_step)
        self.assertEqual(len([i for i in device_scripts(run) if i > back]), 2)
        self.assertEqual(answers_by_id(run), {1: [{"id": 1, "ok": True, "value": "Corvel Dirore"}]})
        window = next(e for e in run.log if e.get("event") == "window")
        self.assertTrue(window["visible"])
        self.assertEqual(window["title"], "Corvel Dirore")


class Flood(unittest.TestCase):
    """The production page sends many requests, granted and refused mixed,
    then requests of 10 MB, then messages that are no request at all."""

    MIXED = [
        (TITLE, {"ok": True, "value": "Corvel Dirore"}),
        ("plugin:app|version", {"ok": True, "value": "0.1.0"}),
        ("plugin:window|set_title", {"ok": False, "error": "Command plugin:window|set_title not allowed by ACL"}),
        ("plugin:log|log", {"ok": False, "error": "Command plugin:log|log not allowed by ACL"}),
        ("plugin:tray|new", {"ok": False, "error": "Command new not found"}),
    ]
    SMALL = 600
    BIG = 2
    RAW = ["not json", "[1, 2]", json.dumps({"id": -1, "key": TITLE}), "[" * 5000]

    @classmethod
    def setUpClass(cls):
        steps = [{"do": "content_loading", "source": app_url()}]
        cls.expected = {}
        for number in range(1, cls.SMALL + 1):
            key, answer = cls.MIXED[number % len(cls.MIXED)]
            cls.expected[number] = answer
            steps.append({"do": "web_message", "body": json.dumps({"id": number, "key": key, "args": {}})})
        pad = "x" * (10 * MEGABYTE)
        cls.big_ids = range(cls.SMALL + 1, cls.SMALL + 1 + cls.BIG)
        for number in cls.big_ids:
            body = json.dumps({"id": number, "key": TITLE, "args": {"pad": pad}}, separators=(",", ":"))
            steps.append({"do": "web_message", "body": body})
        for text in cls.RAW * 10:
            steps.append({"do": "web_message", "body": text})
        cls.last_id = cls.SMALL + cls.BIG + 1
        steps += [{"do": "web_message", "body": json.dumps({"id": cls.last_id, "key": TITLE})},
                  {"do": "wait", "milliseconds": 300}, {"do": "close_window"}]
        with session() as wine:
            cls.program_run = wine.run({"steps": steps})
        cls.answers = answers_by_id(cls.program_run)

    def test_every_request_answered_once_and_rightly(self):
        self.assertEqual(self.program_run.exit_code, 0, self.program_run.stderr)
        wrong = [(number, self.answers.get(number)) for number, answer in self.expected.items()
                 if self.answers.get(number) != [dict(answer, id=number)]]
        self.assertEqual(wrong[:5], [])

    def test_big_requests_are_refused_to_their_invocation(self):
        for number in self.big_ids:
            (answer,) = self.answers.get(number, [None])
            self.assertFalse(answer["ok"])
            self.assertRegex(answer["error"], r"^request too large: \d+ bytes \(at most 1048576\)$")

    def test_malformed_ones_are_refused_and_the_page_still_answered(self):
        unnumbered = self.answers.get(None, [])
        self.assertEqual(len(unnumbered), len(self.RAW) * 10)
        self.assertTrue(all(answer["ok"] is False for answer in unnumbered))
        self.assertEqual(self.answers.get(self.last_id), [{"id": self.last_id, "ok": True, "value": "Corvel Dirore"}])


def registry_file(value_line):
    return "Windows Registry Editor Version 5.00\r\n\r\n[%s]\r\n%s\r\n" % (CRYPTOGRAPHY_KEY, value_line)


def utf16_hex(text):
    return ",".join("%02x" % byte for byte in (text.encode("utf-16-le") + b"\0\0"))


class MachineGuid(unittest.TestCase):
    """The MachineGuid value as the device record shows it."""

    GUID = "5c1a2b3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"
    FALLBACK = "desktop-fallback-windows"
    HUGE = "g" * MEGABYTE

    # (name, the value line of a .reg file or None to delete the value, installId)
    CASES = [
        ("ordinary", '"MachineGuid"=hex(1):' + utf16_hex("  %s\t\r\n" % GUID), GUID),
        ("missing", None, FALLBACK),
        ("empty", '"MachineGuid"=""', ""),
        ("huge", '"MachineGuid"=hex(1):' + utf16_hex(HUGE), HUGE),
        ("a number", '"MachineGuid"=dword:00000007', FALLBACK),
        ("binary", '"MachineGuid"=hex:01,02,03', FALLBACK),
        ("unpaired surrogate", '"MachineGuid"=hex(1):41,00,00,d8,42,00,00,00', FALLBACK),
        ("quotes", '"MachineGuid"="a\\"b\\\\c"', 'a"b\\c'),
    ]

    @classmethod
    def setUpClass(cls):
        cls.records = {}
        with session() as wine:
            env = wine._base_env()
            work = pathlib.Path(wine_e2e.ARGS.work)
            saved = subprocess.run(["wine", "reg", "query", CRYPTOGRAPHY_KEY.replace("HKEY_LOCAL_MACHINE", "HKLM"),
                                    "/v", "MachineGuid"], env=env, capture_output=True, text=True).stdout
            try:
                for name, line, _ in cls.CASES:
                    # One Wine start per case: a value line replaces the value
                    # whatever its type, and "=-" deletes it.
                    reg = work / "machine-guid.reg"
                    reg.write_text(registry_file(line if line is not None else '"MachineGuid"=-'), encoding="utf-16")
                    subprocess.run(["wine", "regedit", "/s", str(reg)], env=env, check=True, capture_output=True)
                    run = wine.run({"steps": [{"do": "content_loading", "source": app_url()},
                                              {"do": "close_window"}]})
                    cls.records[name] = (run, [record_of(run.log[i]["script"]) for i in device_scripts(run)])
            finally:
                restore(env, saved)

    def test_record_uses_the_value_or_the_fallback(self):
        for name, _, install_id in self.CASES:
            with self.subTest(name):
                run, records = self.records[name]
                self.assertEqual(run.exit_code, 0, run.stderr)
                self.assertEqual(len(records), 2)  # at setup and at content loading
                for record in records:
                    self.assertEqual(record["installId"], install_id)
                    self.assertEqual(record["fingerprint"],
                                     hashlib.sha256((install_id + FINGERPRINT_TAIL).encode()).hexdigest())


class SecondStart(unittest.TestCase):
    """A second start while the program runs, minimized: it hands over and
    ends; the running window comes back to the foreground."""

    HAND_OVER_WAIT_MS = 8000

    @classmethod
    def setUpClass(cls):
        with session() as wine:
            first, log = wine.start({"steps": [
                {"do": "content_loading", "source": app_url()},      # 0
                {"do": "navigation_completed", "success": True},    # 1
                {"do": "minimize_window"},                          # 2
                {"do": "inspect_window"},                           # 3
                {"do": "wait", "milliseconds": cls.HAND_OVER_WAIT_MS},
                {"do": "inspect_window"},                           # 5
                {"do": "close_window"},
            ]})
            wait_for_window_inspection(first, log)
            cls.second = wine.run({"steps": [{"do": "content_loading", "source": app_url()}]})
            stdout, stderr = first.communicate(timeout=RUN_TIMEOUT)
            cls.first_exit_code, cls.first_stderr = first.returncode, stderr
            cls.windows = [entry for entry in read_log(log) if entry.get("event") == "window"]

    def test_the_second_start_ends_with_exit_code_0_without_a_web_view(self):
        self.assertEqual(self.second.exit_code, 0, self.second.describe())
        self.assertEqual(self.second.log, [], "the second start made no web view")
        self.assertNotIn("running beside", self.second.stderr)

    def test_the_running_window_comes_back_to_the_foreground(self):
        self.assertEqual(self.first_exit_code, 0, self.first_stderr)
        self.assertEqual(len(self.windows), 2, self.windows)
        before, after = self.windows
        self.assertTrue(before["minimized"], before)
        self.assertEqual((after["minimized"], after["visible"], after["foreground"]), (False, True, True), after)


class SessionEnd(unittest.TestCase):
    """The user's session ends while the program runs: a cancelled end
    leaves it running; an end that goes through closes the window as its
    close button would (the runtime gets its controller back) before the
    window answers, and the program ends with exit code 0."""

    @classmethod
    def setUpClass(cls):
        with session() as wine:
            program, log = wine.start({"steps": [
                {"do": "content_loading", "source": app_url()},
                {"do": "navigation_completed", "success": True},
                {"do": "inspect_window"},
                {"do": "wait", "milliseconds": 60000},
                {"do": "close_window"},
            ]})
            wait_for_window_inspection(program, log)
            cls.cancelled = wine.probe_output("end-session", "0")
            time.sleep(1)
            cls.running_after_cancel = program.poll() is None
            began = time.monotonic()
            cls.ended = wine.probe_output("end-session", "1")
            try:
                program.communicate(timeout=RUN_TIMEOUT)
            finally:
                if program.poll() is None:
                    program.kill()
            cls.seconds_to_exit = time.monotonic() - began
            cls.exit_code = program.returncode
            cls.log = read_log(log)

    def test_a_cancelled_end_leaves_the_program_running(self):
        self.assertEqual(self.cancelled, (0, '{"may_end":true}\n'))
        self.assertTrue(self.running_after_cancel)

    def test_an_end_closes_the_window_and_the_program_ends_with_exit_code_0(self):
        self.assertEqual(self.ended, (0, '{"may_end":true}\n'))
        self.assertEqual(self.exit_code, 0)
        self.assertIn("Controller.Close", [entry.get("call") for entry in self.log])
        # Long before the scenario's own close.
        self.assertLess(self.seconds_to_exit, 30)


def record_of(script):
    start = script.index("var data = ") + len("var data = ")
    return json.JSONDecoder().raw_decode(script, start)[0]


def restore(env, saved_query):
    """Puts back the value `reg query` showed before the tests, if any."""
    for line in saved_query.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == "MachineGuid":
            subprocess.run(["wine", "reg", "add", r"HKLM\SOFTWARE\Microsoft\Cryptography", "/v", "MachineGuid",
                            "/t", parts[1], "/d", parts[2], "/f"], env=env, capture_output=True)


def main():
    wine_e2e.main()


if __name__ == "__main__":
    sys.argv[0] = __file__
    main()
