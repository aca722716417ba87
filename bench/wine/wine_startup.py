#!/usr/bin/env python3
"""Start-up of the Windows program under Wine with the stand-in WebView2
runtime, and the size of the stripped executable.

  bench/wine/wine_startup.py --build build/windows [--runs 15]

Each run starts `wine corvel-dirore.exe` and takes the time from the start
of the process to the program's first `Navigate` call, which the stand-in
stamps with the wall clock (`unix_ms` in its call log); the program is then
closed. Beside it, the same measure for a program that does nothing (the
Wine tests' probe, started without arguments, until it ends) shows what Wine
itself costs. One warm-up run of each is not counted; medians, minimum and
maximum are printed, as text and as one JSON line.

Standard library only; needs the Windows build (program, stand-in runtime,
probe), Wine, Xvfb and x86_64-w64-mingw32-strip.
"""

import argparse
import json
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "wine" / "e2e"))

from wine_session import WineSession, read_log  # noqa: E402


def stripped_size(program):
    with tempfile.TemporaryDirectory() as folder:
        copy = pathlib.Path(folder) / program.name
        shutil.copyfile(program, copy)
        subprocess.run(["x86_64-w64-mingw32-strip", str(copy)], check=True)
        return copy.stat().st_size


def time_to_navigate(wine):
    """Milliseconds from the process start to the first Navigate."""
    started = time.time()
    process, log = wine.start({"steps": [{"do": "close_window"}]})
    process.communicate(timeout=120)
    navigations = [e for e in read_log(log) if e.get("call") == "WebView.Navigate"]
    log.unlink()
    if process.returncode != 0 or not navigations:
        raise RuntimeError(f"the program ended with {process.returncode} before navigating")
    return navigations[0]["unix_ms"] - started * 1000


def time_of_empty_program(wine):
    started = time.perf_counter()
    wine.probe_output()
    return (time.perf_counter() - started) * 1000


def summary(values):
    return {"median": round(statistics.median(values), 1), "min": round(min(values), 1),
            "max": round(max(values), 1), "runs": len(values)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/windows", help="the Windows build folder")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    if args.runs < 10:
        parser.error("at least 10 runs")
    build = pathlib.Path(args.build).resolve()
    program = build / "corvel-dirore.exe"
    runtime = build / "tests" / "wine" / "fake_webview2" / "runtime"
    probe = build / "tests" / "wine" / "probe" / "wine_probe.exe"
    work = build / "bench" / "wine"

    with WineSession(work, program, runtime, probe) as wine:
        wine.keep_server()
        wine.set_dpi(96)
        time_to_navigate(wine)
        time_of_empty_program(wine)
        navigate = [time_to_navigate(wine) for _ in range(args.runs)]
        empty = [time_of_empty_program(wine) for _ in range(args.runs)]

    result = {"stripped_bytes": stripped_size(program), "start_to_navigate_ms": summary(navigate),
              "empty_program_ms": summary(empty)}
    print(f"stripped corvel-dirore.exe: {result['stripped_bytes']} bytes "
          f"({result['stripped_bytes'] / 1024 / 1024:.2f} MiB)")
    print("process start to first Navigate: median {median} ms (min {min}, max {max}, {runs} runs)".format(
        **result["start_to_navigate_ms"]))
    print("empty program under Wine, start to end: median {median} ms (min {min}, max {max}, {runs} runs)".format(
        **result["empty_program_ms"]))
    print(json.dumps(result))


if __name__ == "__main__":
    main()
