#!/usr/bin/env python3
"""End-to-end tests of what a page may ask the user for (notifications,
clipboard read, location, camera, microphone) and of the notifications it
shows. Same setting as driver.py (same arguments):

    permissions_e2e.py --program corvel-dirore-e2e --probe x11_probe --port N [tests]

Clicks and keys are real (xdotool, through XTest): the page asks from a
button's click, the test answers the shell's dialog with its keys. The
notifications go to a stand-in notification service on a private session
bus, which records what it is given.
"""

import json
import os
import pathlib
import subprocess
import time
import unittest

import driver
from browse_e2e import click_row, wait_for, xdotool
from driver import EndToEnd
from faults_e2e import PROFILE

# The camera and the microphone are left out: on a machine without either
# (as under Xvfb) the engine fails the page's request before it asks the
# shell. Their rules are those of the other kinds (the core's tests).
KINDS = ["notifications", "clipboard-read", "geolocation"]
# Debian's interpreter, the one its python3-dbus and python3-gi belong to.
SYSTEM_PYTHON = "/usr/bin/python3"

# A notification service that records each call, and shows a click on
# notification N when told through its Click method.
STAND_IN_SERVICE = r'''
import json, sys
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
log = open(sys.argv[1], "a", buffering=1)


class Service(dbus.service.Object):
    last_id = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        Service.last_id += 1
        image = hints.get("image-data")
        log.write(json.dumps({"call": "Notify", "id": Service.last_id, "app_name": str(app_name),
                              "app_icon": str(app_icon), "summary": str(summary), "body": str(body),
                              "actions": [str(a) for a in actions],
                              "image": [int(image[0]), int(image[1]), len(image[6])] if image else None}) + "\n")
        return Service.last_id

    @dbus.service.method(INTERFACE, in_signature="u")
    def CloseNotification(self, id):
        log.write(json.dumps({"call": "CloseNotification", "id": int(id)}) + "\n")
        self.NotificationClosed(id, 3)

    @dbus.service.method(INTERFACE, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(INTERFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "test", "1", "1.2")

    @dbus.service.method("org.corvel.Test", in_signature="u")
    def Click(self, id):
        self.ActionInvoked(id, "default")

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, id, action_key):
        pass

    @dbus.service.signal(INTERFACE, signature="uu")
    def NotificationClosed(self, id, reason):
        pass


Service(bus, "/org/freedesktop/Notifications")
name = dbus.service.BusName(INTERFACE, bus)
log.write(json.dumps({"call": "ready"}) + "\n")
GLib.MainLoop().run()
'''


class PermissionPrompts(EndToEnd):
    def setUp(self):
        super().setUp()
        self.profile = self.shell.data_home / PROFILE
        self.answers_file = self.profile / "permissions.json"

    def visible_windows(self):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.shell.process.pid)],
                                capture_output=True, text=True)
        return result.stdout.split()

    def start(self, plan, page="permissions.html"):
        self.shell.state.cases["permissions"] = plan
        self.shell.start(page)
        ready = self.report_where(lambda report: "ready" in report)
        # The page reports a moment before the engine's completion of its
        # load reaches the shell; a click before that may go nowhere.
        wait_for(lambda: any(line.startswith("page-load finished ") for line in self.shell.hook_lines()),
                 "the page's load to finish")
        self.main = wait_for(self.visible_windows, "the window")[0]
        return ready

    def report_where(self, condition):
        while True:
            report = self.shell.report()
            if condition(report):
                return report

    def click_row(self, row):
        click_row(self.shell, row)

    def dialogs(self):
        return [window for window in self.visible_windows() if window != self.main]

    def ask(self, row=0, who="page"):
        """Clicks the row's button, which asks for the next kind; returns
        what the page (or frame) then reports."""
        self.click_row(row)
        return self.report_where(lambda report: report.get("who") == who)

    def ask_and_answer(self, key):
        """Clicks the page's button and answers the dialog that comes with
        `key`; returns the dialog's title and the page's report."""
        self.click_row(0)
        dialog = wait_for(self.dialogs, "a permission dialog")[0]
        title = subprocess.run(["xdotool", "getwindowname", dialog], capture_output=True, text=True).stdout.strip()
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", key)
        wait_for(lambda: dialog not in self.visible_windows(), "the dialog to close")
        return title, self.report_where(lambda report: report.get("who") == "page")

    def assert_no_dialog(self, report):
        # The page has its answer: a dialog would have come before it.
        self.assertEqual(self.dialogs(), [], report)


class Prompts(PermissionPrompts):
    def test_own_origin_is_asked_once_and_remembered_after_a_restart(self):
        # (kind, key pressed in its dialog, what the page gets)
        cases = [("notifications", "alt+a", "granted"), ("clipboard-read", "alt+b", "denied"),
                 ("geolocation", "alt+a", "granted")]
        kinds = [kind for kind, _, _ in cases]
        ready = self.start({"kinds": kinds})
        self.assertEqual(ready, {"ready": self.shell.production_origin, "permission": "default"})
        for kind, key, result in cases:
            with self.subTest(kind):
                title, report = self.ask_and_answer(key)
                self.assertEqual((title, report["kind"], report["result"]), ("Corvel Dirore", kind, result))
        self.assertEqual(json.loads(self.answers_file.read_text()),
                         {self.shell.production_origin: {
                             "notifications": "allow", "clipboard-read": "deny", "geolocation": "allow"}})

        # Remembered: no dialog, the same answers, and the engine knows the
        # notification grant before the page asks.
        self.shell.stop()
        self.assertEqual(self.start({"kinds": kinds})["permission"], "granted")
        for kind, _, result in cases:
            with self.subTest(kind, run="restarted"):
                again = self.ask()
                self.assert_no_dialog(again)
                self.assertEqual((again["kind"], again["result"]), (kind, result))

        # Reset by deleting the file: asked again. A dialog closed without
        # an answer refuses this once and keeps nothing.
        self.shell.stop()
        self.answers_file.unlink()
        self.assertEqual(self.start({"kinds": ["notifications"]})["permission"], "default")
        _, dismissed = self.ask_and_answer("Escape")
        self.assertEqual(dismissed["result"], "denied")
        self.assertFalse(self.answers_file.exists())

    def test_a_damaged_answers_file_is_reported_and_asked_again(self):
        self.profile.mkdir(parents=True)
        self.answers_file.write_text('{"%s": {"notifications": "allow"' % self.shell.production_origin)
        self.assertEqual(self.start({"kinds": ["notifications"]})["permission"], "default")
        _, report = self.ask_and_answer("alt+a")
        self.assertEqual(report["result"], "granted")
        self.assertIn("permission answers in %s are damaged" % self.answers_file, self.shell.log())
        self.assertEqual(json.loads(self.answers_file.read_text()),
                         {self.shell.production_origin: {"notifications": "allow"}})

    def test_other_origin_and_a_frame_of_another_site_are_refused_unasked(self):
        other = self.shell.other_origin
        # The same answers for the other site in the file count for nothing.
        self.profile.mkdir(parents=True)
        self.answers_file.write_text(json.dumps({other: {kind: "allow" for kind in KINDS}}))
        # A frame's clipboard read is left out here: see the test below.
        cases = [
            ("other origin", "to_other_permissions.html", {"kinds": KINDS}, 0, "page"),
            ("frame of another site", "permissions.html", {"kinds": ["notifications", "geolocation"], "frame": other},
             2, "frame"),
        ]
        for name, page, plan, row, who in cases:
            self.shell.stop()
            self.start(plan, page)
            for kind in plan["kinds"]:
                with self.subTest(name, kind=kind):
                    report = self.ask(row, who)
                    self.assert_no_dialog(report)
                    self.assertEqual((report["kind"], report["result"]), (kind, "denied"))

    # The engine raises a frame's clipboard read without naming the frame,
    # and the shell asks the user as for the top-level document: a known
    # fault, which this test shows until it is mended.
    @unittest.expectedFailure
    def test_a_frame_of_another_site_reading_the_clipboard_is_refused_unasked(self):
        self.start({"kinds": ["clipboard-read"], "frame": self.shell.other_origin})
        self.click_row(2)
        time.sleep(3)
        self.assertEqual(self.dialogs(), [])


class Notifications(PermissionPrompts):
    def setUp(self):
        super().setUp()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(bus.wait, 10)
        self.addCleanup(bus.terminate)
        self.addCleanup(bus.stdout.close)
        address = bus.stdout.readline().strip()
        self.assertTrue(address, "dbus-daemon did not start")
        self.bus_environment = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
        self.service_log = self.shell.home / "notifications.log"
        service = subprocess.Popen([SYSTEM_PYTHON, "-c", STAND_IN_SERVICE, str(self.service_log)],
                                   env=self.bus_environment)
        self.addCleanup(service.wait, 10)
        self.addCleanup(service.terminate)
        wait_for(lambda: self.calls("ready"), "the stand-in notification service")
        # No accessibility bus: nothing on the private bus but the service.
        self.shell.extra_environment = {"DBUS_SESSION_BUS_ADDRESS": address, "NO_AT_BRIDGE": "1"}

    def calls(self, name):
        if not self.service_log.exists():
            return []
        calls = [json.loads(line) for line in self.service_log.read_text().splitlines()]
        return [call for call in calls if call["call"] == name]

    def test_a_notification_carries_the_product_and_a_click_brings_the_window_forward(self):
        self.profile.mkdir(parents=True)
        self.answers_file.write_text(json.dumps({self.shell.production_origin: {"notifications": "allow"}}))
        self.assertEqual(self.start({"kinds": ["notifications"], "notify": True})["permission"], "granted")
        self.assertEqual(self.ask()["result"], "granted")
        notified = wait_for(lambda: self.calls("Notify"), "the notification")
        self.assertEqual(notified, [{
            "call": "Notify", "id": 1, "app_name": "Corvel Dirore", "app_icon": "", "summary": "Order filled",
            "body": "Bought 10 &lt;b&gt;ACME&lt;/b&gt; &amp; more", "actions": ["default", "Open"],
            "image": [32, 32, 32 * 32 * 4]}])
        self.assertEqual(self.report_where(lambda report: "shown" in report), {"shown": "Order filled"})

        # Out of sight, then the user clicks the notification.
        xdotool("windowunmap", "--sync", self.main)
        self.assertNotIn(self.main, self.visible_windows())
        subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=org.freedesktop.Notifications",
                        "/org/freedesktop/Notifications", "org.corvel.Test.Click", "uint32:1"],
                       env=self.bus_environment, check=True)
        self.assertEqual(self.report_where(lambda report: "clicked" in report), {"clicked": "Order filled"})
        wait_for(lambda: self.main in self.visible_windows(), "the window to come back")
        focused = wait_for(lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                                  text=True).stdout.strip() == self.main, "the window's focus")
        self.assertTrue(focused)


if __name__ == "__main__":
    driver.main()
