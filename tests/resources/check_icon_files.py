#!/usr/bin/python3
"""Checks the committed icon files of icons/: the three PNGs, the ICO
directory and its six images, the ICNS container and its PNG members.

Usage: check_icon_files.py <icons folder>
"""

import struct
import sys
from pathlib import Path

from icon_checks import ICO_SIZES, Findings, check_png, report

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from icon_formats import IconFormatError, read_ico  # noqa: E402

PNG_FILES = {"32x32.png": 32, "128x128.png": 128, "128x128@2x.png": 256}
# PNG-holding ICNS member types and their pixel sizes.
ICNS_PNG_TYPES = {b"icp4": 16, b"icp5": 32, b"icp6": 64, b"ic07": 128, b"ic08": 256, b"ic09": 512,
                  b"ic10": 1024, b"ic11": 32, b"ic12": 64, b"ic13": 256, b"ic14": 512}


def check_ico(data, findings):
    try:
        entries = read_ico(data)
    except IconFormatError as error:
        findings.problems.append(f"icon.ico: {error}")
        return
    if not findings.equal(len(entries), len(ICO_SIZES), "icon.ico image count"):
        return
    for index, (entry, size) in enumerate(zip(entries, ICO_SIZES)):
        written = 0 if size == 256 else size
        what = f"icon.ico image {index + 1}"
        findings.equal((entry.width, entry.height, entry.colour_count, entry.reserved, entry.planes, entry.bit_count),
                       (written, written, 0, 0, 1, 32), f"{what} width, height, colours, reserved, planes, bits")
        check_png(entry.data, size, what, findings)


def check_icns(data, findings):
    if not findings.expect(data[:4] == b"icns", "icon.icns lacks the 'icns' magic"):
        return
    findings.equal(struct.unpack_from(">I", data, 4)[0], len(data), "icon.icns length field")
    position, members = 8, []
    while position + 8 <= len(data):
        kind = data[position:position + 4]
        (length,) = struct.unpack_from(">I", data, position + 4)
        if not findings.expect(length >= 8 and position + length <= len(data),
                               f"icon.icns member {kind!r} has a bad length"):
            return
        members.append(kind)
        what = f"icon.icns member {kind.decode('latin-1')}"
        if findings.expect(kind in ICNS_PNG_TYPES, f"{what} is not a PNG member type"):
            check_png(data[position + 8:position + length], ICNS_PNG_TYPES[kind], what, findings)
        position += length
    findings.equal(position, len(data), "icon.icns end of the last member")
    findings.expect(len(members) == len(set(members)), "icon.icns repeats a member type")
    findings.expect(members, "icon.icns has no member")


def main():
    folder = Path(sys.argv[1])
    findings = Findings()
    for name, size in PNG_FILES.items():
        check_png((folder / name).read_bytes(), size, name, findings)
    check_ico((folder / "icon.ico").read_bytes(), findings)
    check_icns((folder / "icon.icns").read_bytes(), findings)
    ok = report(str(folder), findings, "icon files as required")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
