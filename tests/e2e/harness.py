"""The end-to-end harness: two local HTTP servers, the program under test
built with the first one's URL, and what the tests read back.

Standard library only. The production origin is http://localhost:<port>/,
the URL the test build of the program was compiled with, served on
127.0.0.1; the "other host" is http://127.0.0.2:<other port>/. Test pages
report by POSTing JSON to /report on their own server; both servers share
one state.
"""

import http.server
import json
import os
import pathlib
import queue
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse

PAGES = pathlib.Path(__file__).resolve().parent / "pages"
REPORT_TIMEOUT = 45


def wait_until(condition, timeout, message):
    """The first true value of `condition`, polled until `timeout` seconds pass."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(message)


def use_own_display(test, screen):
    """Starts an Xvfb of `screen` ("1024x768x24") for `test` and points
    $DISPLAY at it (the program, the probe and xdotool go there) until the
    test ends; returns the display's name (":N")."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as reader:
        number = reader.readline().strip()
    test.addCleanup(server.wait, 10)
    test.addCleanup(server.terminate)
    test.assertTrue(number, "Xvfb did not start")
    previous = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = ":" + number
    test.addCleanup(lambda: os.environ.__setitem__("DISPLAY", previous) if previous is not None
                    else os.environ.pop("DISPLAY", None))
    return ":" + number


class ServerState:
    def __init__(self):
        self.start_page = "blank.html"
        self.reports = queue.Queue()
        self.cases = {}
        self.placeholders = {}
        # page name -> extra response headers
        self.headers = {}


def make_handler(state):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            if path.startswith("/download/"):
                return self._send_download(path[len("/download/"):], urllib.parse.urlsplit(self.path).query)
            if path.startswith("/cases/"):
                return self._send(200, "application/json", json.dumps(state.cases[path[len("/cases/"):]]))
            page = state.start_page if path == "/" else path.lstrip("/")
            file = PAGES / page
            if not file.is_file() or file.parent != PAGES:
                return self._send(404, "text/plain", "not found")
            text = file.read_text()
            for key, value in state.placeholders.items():
                text = text.replace("{{" + key + "}}", value)
            content_type = "text/javascript" if page.endswith(".js") else "text/html; charset=utf-8"
            self._send(200, content_type, text, state.headers.get(page, {}))

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            if urllib.parse.urlsplit(self.path).path == "/report":
                state.reports.put(json.loads(body))
            self._send(204, "text/plain", "")

        def _send_download(self, name, query):
            """An attachment of `size` bytes of `fill`; with `fail`, the
            connection closes after half of them."""
            options = dict(urllib.parse.parse_qsl(query))
            size = int(options.get("size", "1000"))
            data = (options.get("fill", "x") * size).encode()[:size]
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", 'attachment; filename="%s"' % name)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if "fail" in options:
                self.wfile.write(data[:size // 2])
                self.wfile.flush()
                time.sleep(0.5)
                self.close_connection = True
                return
            self.wfile.write(data)

        def _send(self, status, content_type, text, extra_headers=None):
            data = text.encode()
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            for name, value in (extra_headers or {}).items():
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(data)

    return Handler


def unused_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Harness:
    """One test's servers, data folder and program runs."""

    # A URL of the shell's internal origin, which answers every path with an
    # error.
    internal_failing_url = "corvel://localhost/app.js"
    # Whether a page can post to the engine's message handler itself and read
    # the answer (forged messages, past the shell's script).
    engine_answers_forged = True

    def __init__(self, program, probe, port):
        self.program = program
        self.probe = probe
        self.state = ServerState()
        self.production = self._serve("127.0.0.1", port)
        self.other = self._serve("127.0.0.2", 0)
        self.production_origin = "http://localhost:%d" % port
        self.other_origin = "http://127.0.0.2:%d" % self.other.server_address[1]
        self.state.placeholders = {
            "PRODUCTION_ORIGIN": self.production_origin,
            "OTHER_ORIGIN": self.other_origin,
            # Nothing listens there: a navigation to it fails.
            "CLOSED_URL": "http://127.0.0.1:%d/" % unused_port(),
        }
        self.home = pathlib.Path(tempfile.mkdtemp(prefix="corvel-e2e-"))
        self.data_home = self.home / "data"
        # The session's runtime folder, where the program keeps its
        # single-instance lock and socket.
        self.runtime_dir = self.home / "run"
        self.runtime_dir.mkdir(mode=0o700)
        self.process = None
        # Variables the program gets on top of the harness's own.
        self.extra_environment = {}
        self.log_path = None
        self.runs = 0

    def _serve(self, host, port):
        server = http.server.ThreadingHTTPServer((host, port), make_handler(self.state))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server

    # -- the program --------------------------------------------------------

    def start(self, start_page):
        self.state.start_page = start_page
        self.runs += 1
        self.log_path = self.home / ("run%d.log" % self.runs)
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([self.program], env=self.environment(), stdout=log,
                                            stderr=subprocess.STDOUT)

    def environment(self):
        """The program's environment: no proxy, and every folder of the
        user's in this test's own home."""
        env = {key: value for key, value in os.environ.items() if not key.lower().endswith("_proxy")}
        env.update(HOME=str(self.home), XDG_DATA_HOME=str(self.data_home), XDG_RUNTIME_DIR=str(self.runtime_dir),
                   XDG_CACHE_HOME=str(self.home / "cache"), XDG_CONFIG_HOME=str(self.home / "config"))
        env.update(self.extra_environment)
        return env

    def log(self):
        return self.log_path.read_text(errors="replace") if self.log_path else ""

    def hook_lines(self):
        return [line[len("corvel-e2e: "):] for line in self.log().splitlines() if line.startswith("corvel-e2e: ")]

    def wait_for_hook_line(self, line, timeout=REPORT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if line in self.hook_lines():
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError("no hook line %r; program log:\n%s" % (line, self.log()))

    def report(self, timeout=REPORT_TIMEOUT):
        try:
            return self.state.reports.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("no report from the page; program log:\n%s" % self.log()) from None

    def window(self, timeout=REPORT_TIMEOUT):
        """The probe's description of the program's mapped window."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            result = subprocess.run([self.probe, "describe", str(self.process.pid)], capture_output=True, text=True)
            if result.returncode == 0:
                description = json.loads(result.stdout)
                if description["mapped"]:
                    return description
            time.sleep(0.1)
        raise AssertionError("the window never appeared; program log:\n%s" % self.log())

    def close_window(self, timeout=30):
        """Sends the window manager's close request; returns the exit code."""
        subprocess.run([self.probe, "close", str(self.process.pid)], check=True)
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def close(self):
        self.stop()
        for server in (self.production, self.other):
            server.shutdown()
            server.server_close()
        shutil.rmtree(self.home, ignore_errors=True)
