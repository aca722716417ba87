#!/usr/bin/python3
"""Draws the application icon and writes the icon files of icons/.

The artwork: a green disc carrying a rising chart line with an arrow head,
centred on a square cream (#F4E6D9) background. Every pixel is opaque.

Writes icons/32x32.png, icons/128x128.png, icons/128x128@2x.png,
icons/icon.icns (PNG members) and icons/icon.ico (six PNG images: 32, 16, 24,
48, 64, 256). Every PNG holds exactly IHDR, IDAT and IEND, RGBA 8-bit, no
interlace. The output is deterministic: running the script again gives the
same bytes. The files are committed; the build only checks and decodes them.

Usage: tools/make_icons.py [output folder, default: icons/ beside tools/]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

from icon_formats import PNG_SIGNATURE, paeth

BACKGROUND = (244, 230, 217)
GREEN_TOP = (46, 158, 102)
GREEN_BOTTOM = (22, 104, 66)
RIM = (16, 82, 52)
LINE = BACKGROUND

DISC_CENTRE = (0.5, 0.5)
DISC_RADIUS = 0.42
RIM_WIDTH = 0.025
# The chart line, in units of the icon's side, y downwards.
CHART = [(0.26, 0.63), (0.41, 0.48), (0.52, 0.58), (0.66, 0.43)]
ARROW_TIP = (0.75, 0.34)
ARROW_HALF_WIDTH = 0.115
ARROW_LENGTH = 0.17


# --- geometry: signed distances in units of the icon's side ---------------

def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def arrow_triangle():
    """The arrow head: a triangle pointing along the chart's last segment."""
    (ax, ay), (tx, ty) = CHART[-1], ARROW_TIP
    length = math.hypot(tx - ax, ty - ay)
    ux, uy = (tx - ax) / length, (ty - ay) / length
    bx, by = tx - ux * ARROW_LENGTH, ty - uy * ARROW_LENGTH
    nx, ny = -uy, ux
    return [(tx, ty),
            (bx + nx * ARROW_HALF_WIDTH, by + ny * ARROW_HALF_WIDTH),
            (bx - nx * ARROW_HALF_WIDTH, by - ny * ARROW_HALF_WIDTH)]


def signed_distance_to_triangle(px, py, triangle):
    edges = list(zip(triangle, triangle[1:] + triangle[:1]))
    distance = min(distance_to_segment(px, py, ax, ay, bx, by) for (ax, ay), (bx, by) in edges)
    signs = [(bx - ax) * (py - ay) - (by - ay) * (px - ax) for (ax, ay), (bx, by) in edges]
    inside = all(s >= 0 for s in signs) or all(s <= 0 for s in signs)
    return -distance if inside else distance


def coverage(signed_distance, pixel):
    """Share of a pixel-wide sample that lies inside a shape edge."""
    return max(0.0, min(1.0, 0.5 - signed_distance / pixel))


def mix(under, over, amount):
    return tuple(u + (o - u) * amount for u, o in zip(under, over))


def line_width(size):
    # Thin strokes vanish at 16 px: keep the line at least 1.7 pixels wide.
    return max(0.1, 1.7 / size)


def shade(px, py, size, triangle):
    """The colour at one point of the icon, with edges smoothed over one pixel."""
    pixel = 1.0 / size
    colour = BACKGROUND
    radial = math.hypot(px - DISC_CENTRE[0], py - DISC_CENTRE[1])
    disc = coverage(radial - DISC_RADIUS, pixel)
    if disc > 0.0:
        top = DISC_CENTRE[1] - DISC_RADIUS
        t = max(0.0, min(1.0, (py - top) / (2 * DISC_RADIUS)))
        green = mix(GREEN_TOP, GREEN_BOTTOM, t)
        if size >= 48:
            rim = coverage(DISC_RADIUS - RIM_WIDTH - radial, pixel)
            green = mix(green, RIM, rim)
        colour = mix(colour, green, disc)
        half = line_width(size) / 2
        stroke = min(distance_to_segment(px, py, *a, *b) for a, b in zip(CHART, CHART[1:])) - half
        mark = min(stroke, signed_distance_to_triangle(px, py, triangle))
        colour = mix(colour, LINE, coverage(mark, pixel) * disc)
    return colour


def render(size):
    """RGBA rows of the icon at `size` pixels, supersampled."""
    triangle = arrow_triangle()
    samples = 4 if size <= 64 else 2
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            total = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) / size
                    py = (y + (sy + 0.5) / samples) / size
                    for i, channel in enumerate(shade(px, py, size, triangle)):
                        total[i] += channel
            count = samples * samples
            row += bytes(int(round(c / count)) for c in total)
            row.append(255)
        rows.append(bytes(row))
    return rows


# --- PNG writing ----------------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def filtered(row, previous, kind):
    out = bytearray()
    for i, value in enumerate(row):
        left = row[i - 4] if i >= 4 else 0
        up = previous[i]
        corner = previous[i - 4] if i >= 4 else 0
        predictor = (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]
        out.append((value - predictor) & 0xFF)
    return bytes(out)


def encode_png(rows):
    """Signature, IHDR, IDAT, IEND: nothing else. Each row gets the filter
    whose output has the smallest sum of magnitudes."""
    size = len(rows)
    raw = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        candidates = [filtered(row, previous, kind) for kind in range(5)]
        kind = min(range(5), key=lambda k: sum(b if b < 128 else 256 - b for b in candidates[k]))
        raw.append(kind)
        raw += candidates[kind]
        previous = row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# --- containers -----------------------------------------------------------

ICO_SIZES = [32, 16, 24, 48, 64, 256]
# ICNS member types holding PNG data, with their pixel sizes.
ICNS_MEMBERS = [(b"icp4", 16), (b"icp5", 32), (b"ic11", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256),
                (b"ic13", 256)]


def encode_ico(pngs):
    count = len(ICO_SIZES)
    offset = 6 + 16 * count
    directory = struct.pack("<HHH", 0, 1, count)
    images = b""
    for size in ICO_SIZES:
        data = pngs[size]
        entry_size = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", entry_size, entry_size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        images += data
    return directory + images


def encode_icns(pngs):
    body = b"".join(kind + struct.pack(">I", 8 + len(pngs[size])) + pngs[size] for kind, size in ICNS_MEMBERS)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "icons"
    out.mkdir(parents=True, exist_ok=True)
    sizes = sorted(set(ICO_SIZES) | {size for _, size in ICNS_MEMBERS} | {128})
    pngs = {size: encode_png(render(size)) for size in sizes}
    files = {
        "32x32.png": pngs[32],
        "128x128.png": pngs[128],
        "128x128@2x.png": pngs[256],
        "icon.icns": encode_icns(pngs),
        "icon.ico": encode_ico(pngs),
    }
    for name, data in files.items():
        (out / name).write_bytes(data)
        print(f"{out / name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
