"""Checks shared by the icon-file check and the PE resource check."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from icon_formats import IconFormatError, decode_png  # noqa: E402

BACKGROUND = (0xF4, 0xE6, 0xD9, 0xFF)
# The ICO's images in file order; the 256-pixel one is entered as 0 x 0.
ICO_SIZES = [32, 16, 24, 48, 64, 256]


class Findings:
    """Collects every problem instead of stopping at the first."""

    def __init__(self):
        self.problems = []

    def expect(self, condition, message):
        if not condition:
            self.problems.append(message)
        return condition

    def equal(self, actual, expected, what):
        return self.expect(actual == expected, f"{what}: {actual!r}, expected {expected!r}")


def check_png(data, size, what, findings):
    """One icon image: IHDR, IDAT, IEND only, 8-bit RGBA, `size` square,
    every pixel opaque, the background colour in the corners."""
    try:
        png = decode_png(data)
    except IconFormatError as error:
        findings.problems.append(f"{what}: {error}")
        return
    findings.equal(png.chunk_types, ["IHDR", "IDAT", "IEND"], f"{what} chunks")
    if not findings.equal((png.width, png.height), (size, size), f"{what} size"):
        return
    findings.expect(all(alpha == 255 for alpha in png.rgba[3::4]), f"{what} has transparent pixels")
    stride = size * 4
    for x, y in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)):
        at = y * stride + x * 4
        findings.equal(tuple(png.rgba[at:at + 4]), BACKGROUND, f"{what} corner {x},{y}")


def report(name, findings, success):
    """Prints the findings; True when there were none."""
    if findings.problems:
        print(f"{name}: {len(findings.problems)} problem(s)")
        for problem in findings.problems:
            print(f"  {problem}")
        return False
    print(f"{name}: {success}")
    return True
