#!/usr/bin/python3
"""Writes the default window icon as C++ constant data.

Usage: ico_to_rgba.py <icon.ico> <output.cpp>

Decodes the first image of the ICO file (it must be a 32 x 32 PNG) to straight
RGBA and emits default_window_icon_pixels() returning a view of a 4096-byte
constant array. Run by the build; the program decodes no image at run time.
"""

import sys
from pathlib import Path

from icon_formats import IconFormatError, decode_png, read_ico

WIDTH = HEIGHT = 32


def source_text(rgba, ico_name):
    rows = []
    for start in range(0, len(rgba), 16):
        rows.append("    " + ", ".join(f"0x{byte:02x}" for byte in rgba[start:start + 16]) + ",")
    return (
        f"// Generated from {ico_name} by tools/ico_to_rgba.py when the program is built.\n"
        "#include \"corvel/default_window_icon.hpp\"\n"
        "\n"
        "#include <array>\n"
        "\n"
        "namespace corvel {\n"
        "namespace {\n"
        "\n"
        f"constexpr std::array<std::uint8_t, default_window_icon_byte_count> pixels{{\n"
        + "\n".join(rows) + "\n"
        "};\n"
        "\n"
        "}  // namespace\n"
        "\n"
        "std::span<const std::uint8_t, default_window_icon_byte_count> default_window_icon_pixels() noexcept {\n"
        "  return pixels;\n"
        "}\n"
        "\n"
        "}  // namespace corvel\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    ico_path, output = Path(sys.argv[1]), Path(sys.argv[2])
    try:
        entries = read_ico(ico_path.read_bytes())
        if not entries:
            raise IconFormatError("the ICO file holds no image")
        image = decode_png(entries[0].data)
    except (OSError, IconFormatError) as error:
        sys.exit(f"{ico_path}: {error}")
    if (image.width, image.height) != (WIDTH, HEIGHT):
        sys.exit(f"{ico_path}: the first image is {image.width} x {image.height}, not {WIDTH} x {HEIGHT}")
    text = source_text(image.rgba, ico_path.name)
    # Leave an unchanged file alone so that nothing recompiles.
    if not output.exists() or output.read_text() != text:
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_text(text)


if __name__ == "__main__":
    main()
