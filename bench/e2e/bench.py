#!/usr/bin/env python3
"""The shell against a bare WebKitGTK program of ours, side by side, on the
same local page:

  start-up   process start to the first completed navigation, median of
             --runs runs each, every run with a fresh profile
  memory     PSS of the whole process tree (UI, web and network processes)
             once the page has loaded; also against the bare program made to
             evaluate a device script of the same shape at the same moments,
             since any script evaluation makes WebKitGTK start a JavaScript
             context in the UI process
  round trip a granted bridge command (plugin:window|title) against the
             engine's own script-message round trip, p50 and p99

Runs under $DISPLAY, or under an Xvfb of its own when there is none.
Standard library only.
"""

import argparse
import http.server
import json
import os
import pathlib
import queue
import shutil
import statistics
import subprocess
import tempfile
import threading
import time

PAGE = pathlib.Path(__file__).resolve().parent / "page.html"
DEVICE_SCRIPT_TEMPLATE = pathlib.Path(__file__).resolve().parents[2] / "src" / "lib" / "device_script.js"
# A record of the device record's shape, for the bare program's script.
DEVICE_RECORD = json.dumps({
    "platform": "linux", "installId": "0" * 32, "fingerprint": "0" * 64, "model": "x86_64",
    "manufacturer": "linux", "brand": "ZovudaVeziva", "device": "desktop", "osVersion": "linux",
    "appVersion": "0.1.0", "packageName": "vud.izuvozudezir.ovazeru"}, separators=(",", ":"))
ROUND_TRIP_STARTS = 10


class Server:
    def __init__(self, port):
        self.mode = {"roundtrips": False, "count": 0}
        self.reports = queue.Queue()
        state = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                if self.path.startswith("/mode"):
                    self._send("application/json", json.dumps(state.mode).encode())
                else:
                    self._send("text/html; charset=utf-8", PAGE.read_bytes())

            def do_POST(self):
                state.reports.put(json.loads(self.rfile.read(int(self.headers["Content-Length"]))))
                self._send("text/plain", b"")

            def _send(self, content_type, data):
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                # Cross-origin isolation: the engine's timers are then fine
                # enough to time one round trip.
                self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
                self.end_headers()
                self.wfile.write(data)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()


def process_tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                fields = pathlib.Path("/proc", entry, "stat").read_text().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except (OSError, IndexError):
                pass
    tree, pending = [], [root]
    while pending:
        pid = pending.pop()
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def pss_kib(pid):
    try:
        for line in pathlib.Path("/proc", str(pid), "smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


class Run:
    """One start of a program with a fresh profile."""

    def __init__(self, command):
        self.home = tempfile.mkdtemp(prefix="corvel-bench-")
        env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy")}
        env.update(HOME=self.home, XDG_DATA_HOME=self.home + "/data", XDG_CACHE_HOME=self.home + "/cache",
                   XDG_CONFIG_HOME=self.home + "/config")
        self.started = time.perf_counter()
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)

    def wait_finished(self, timeout=60):
        deadline = time.monotonic() + timeout
        for line in self.process.stderr:
            if line.startswith("bench: finished"):
                elapsed = time.perf_counter() - self.started
                threading.Thread(target=lambda: [None for _ in self.process.stderr], daemon=True).start()
                return elapsed
            if time.monotonic() > deadline:
                break
        raise RuntimeError("no completed navigation from %s" % self.process.args)

    def pss_mib(self):
        return sum(pss_kib(pid) for pid in process_tree(self.process.pid)) / 1024

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def timer_resolution(samples):
    steps = sorted({round(b - a, 3) for a, b in zip(sorted(samples), sorted(samples)[1:]) if b - a > 1e-6})
    return steps[0] if steps else 0.0


def trimmed_mean(samples):
    """The mean of the middle 80 %: finer than the engine's 20 us timer ticks."""
    ordered = sorted(samples)
    middle = ordered[len(ordered) // 10: len(ordered) - len(ordered) // 10]
    return statistics.fmean(middle)


def percentile(samples, fraction):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", required=True, help="the shell built with http://localhost:<port>/")
    parser.add_argument("--bare", required=True, help="bare_webkit")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--count", type=int, default=2000, help="round trips measured per program")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds after loading before measuring PSS")
    options = parser.parse_args()

    xvfb = None
    if not os.environ.get("DISPLAY"):
        os.environ["DISPLAY"] = ":%d" % (200 + os.getpid() % 300)
        xvfb = subprocess.Popen(["Xvfb", os.environ["DISPLAY"], "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                 "-noreset"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
    server = Server(options.port)
    url = "http://localhost:%d/" % options.port
    device_script = tempfile.NamedTemporaryFile("w", suffix=".js", delete=False)
    device_script.write(DEVICE_SCRIPT_TEMPLATE.read_text().replace("/*DEVICE_RECORD*/", DEVICE_RECORD))
    device_script.close()
    commands = {"bare": [options.bare, url], "bare+script": [options.bare, url, device_script.name],
                "shell": [options.shell]}
    startup = {kind: [] for kind in commands}
    memory = {kind: [] for kind in commands}
    try:
        for _ in range(options.runs):
            for kind in commands:  # taking turns, so drift hits every kind
                run = Run(commands[kind])
                try:
                    startup[kind].append(run.wait_finished() * 1000)
                    time.sleep(options.settle)
                    memory[kind].append(run.pss_mib())
                finally:
                    run.stop()

        # Round trips in several starts of each program, taking turns, so a
        # busy moment of the machine does not fall on one side only.
        server.mode = {"roundtrips": True, "count": options.count // ROUND_TRIP_STARTS}
        trips = {"bare": [], "shell": []}
        isolated = {}
        for _ in range(ROUND_TRIP_STARTS):
            for kind in ("bare", "shell"):
                run = Run(commands[kind])
                try:
                    run.wait_finished()
                    result = server.reports.get(timeout=300)
                    trips[kind] += [ms * 1000 for ms in result["samples"]]
                    isolated[kind] = result["isolated"]
                finally:
                    run.stop()
    finally:
        os.unlink(device_script.name)
        server.httpd.shutdown()
        if xvfb:
            xvfb.terminate()

    rows = [
        ("start-up to first navigation-completed, median (ms)", statistics.median(startup["bare"]),
         statistics.median(startup["shell"]), "ratio", "<= 1.10"),
        ("PSS of the process tree, median (MiB)", statistics.median(memory["bare"]),
         statistics.median(memory["shell"]), "extra", "<= +5 MB"),
        ("  the same against bare + device script (MiB)", statistics.median(memory["bare+script"]),
         statistics.median(memory["shell"]), "extra", ""),
        ("round trip p50 (us)", percentile(trips["bare"], 0.5), percentile(trips["shell"], 0.5), "ratio", "<= 1.2"),
        ("round trip, mean of the middle 80 % (us)", trimmed_mean(trips["bare"]), trimmed_mean(trips["shell"]),
         "ratio", "<= 1.2"),
        ("round trip p99 (us)", percentile(trips["bare"], 0.99), percentile(trips["shell"], 0.99), "ratio",
         "<= 1.2"),
    ]
    print("%-52s %10s %10s %10s  %s" % ("", "bare", "shell", "shell/bare", "target"))
    for name, bare, shell, kind, target in rows:
        compared = "%+.1f MiB" % (shell - bare) if kind == "extra" else "%.3fx" % (shell / bare)
        print("%-52s %10.1f %10.1f %10s  %s" % (name, bare, shell, compared, target))
    print("runs: %d start-ups each, %d round trips each; timer resolution %.1f us (cross-origin isolated: %s)"
          % (options.runs, options.count, timer_resolution(trips["bare"] + trips["shell"]), isolated))


if __name__ == "__main__":
    main()
