#!/usr/bin/python3
"""Checks that a Windows executable, stripped, stays under a size ceiling.

Usage: check_program_size.py --strip x86_64-w64-mingw32-strip --max-bytes N EXE

A stripped copy is made in a temporary folder (the built file is left as it
is); its size and section sizes are printed, and the exit code is 1 when it
is over the ceiling.
"""

import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

import pefile


def section_name(section):
    return section.Name.rstrip(b"\0").decode()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--strip", required=True, help="the target's strip program")
    parser.add_argument("--max-bytes", type=int, required=True)
    parser.add_argument("executable", type=Path)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        stripped = Path(folder) / args.executable.name
        subprocess.run([args.strip, "-o", str(stripped), str(args.executable)], check=True)
        size = stripped.stat().st_size
        sections = ", ".join(f"{section_name(s)} {s.SizeOfRawData:,}"
                             for s in pefile.PE(str(stripped), fast_load=True).sections)

    name = args.executable.name
    print(f"{name} stripped: {size:,} bytes (ceiling {args.max_bytes:,}); sections: {sections}")
    if size > args.max_bytes:
        print(f"FAIL: stripped {name} is {size:,} bytes, {size - args.max_bytes:,} over the ceiling of "
              f"{args.max_bytes:,} bytes. A link map (-Wl,-Map) and x86_64-w64-mingw32-nm --size-sort -S -C "
              f"on the unstripped program show what grew.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
