"""Readers for the icon files: ICO directories and the PNG images in them.

Used at build time (the default window icon is decoded from icons/icon.ico)
and by the checks of the Windows executable's resources. Standard library
only: zlib does the inflating.
"""

import struct
import zlib
from dataclasses import dataclass

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class IconFormatError(ValueError):
    pass


@dataclass
class PngImage:
    width: int
    height: int
    chunk_types: list  # e.g. ["IHDR", "IDAT", "IEND"]
    rgba: bytes  # straight RGBA, rows from the top


@dataclass
class IcoEntry:
    width: int  # as written in the directory: 0 stands for 256
    height: int
    colour_count: int
    reserved: int
    planes: int
    bit_count: int
    byte_count: int
    offset: int
    data: bytes


def png_chunks(data):
    """[(type, payload)] of a PNG file, with the signature and every CRC checked."""
    if not data.startswith(PNG_SIGNATURE):
        raise IconFormatError("not a PNG file: bad signature")
    chunks = []
    position = len(PNG_SIGNATURE)
    while position < len(data):
        if position + 12 > len(data):
            raise IconFormatError("PNG chunk header cut short")
        (length,) = struct.unpack_from(">I", data, position)
        kind = data[position + 4:position + 8]
        payload = data[position + 8:position + 8 + length]
        if len(payload) != length or position + 12 + length > len(data):
            raise IconFormatError(f"PNG chunk {kind!r} cut short")
        (crc,) = struct.unpack_from(">I", data, position + 8 + length)
        if crc != zlib.crc32(kind + payload) & 0xFFFFFFFF:
            raise IconFormatError(f"PNG chunk {kind!r} has a bad CRC")
        chunks.append((kind.decode("latin-1"), payload))
        position += 12 + length
        if kind == b"IEND":
            break
    if position != len(data):
        raise IconFormatError("bytes after the PNG's IEND chunk")
    return chunks


def paeth(a, b, c):
    """The PNG Paeth predictor."""
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_png(data):
    """Decodes an 8-bit RGBA, non-interlaced PNG (the only kind our icons use)."""
    chunks = png_chunks(data)
    if not chunks or chunks[0][0] != "IHDR" or chunks[-1][0] != "IEND":
        raise IconFormatError("PNG must start with IHDR and end with IEND")
    width, height, depth, colour_type, compression, filter_method, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, colour_type, compression, filter_method, interlace) != (8, 6, 0, 0, 0):
        raise IconFormatError(
            f"PNG is not 8-bit RGBA without interlacing (depth {depth}, colour type {colour_type}, "
            f"interlace {interlace})")
    raw = zlib.decompress(b"".join(payload for kind, payload in chunks if kind == "IDAT"))
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise IconFormatError("PNG image data has the wrong length")
    rgba = bytearray()
    previous = bytes(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 0:
                predictor = 0
            elif kind == 1:
                predictor = left
            elif kind == 2:
                predictor = up
            elif kind == 3:
                predictor = (left + up) // 2
            elif kind == 4:
                predictor = paeth(left, up, corner)
            else:
                raise IconFormatError(f"PNG row {y} has unknown filter {kind}")
            line[i] = (line[i] + predictor) & 0xFF
        rgba += line
        previous = line
    return PngImage(width, height, [kind for kind, _ in chunks], bytes(rgba))


def read_ico(data):
    """The entries of an ICO file, in the file's order."""
    if len(data) < 6:
        raise IconFormatError("ICO file cut short")
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise IconFormatError("not an ICO file")
    entries = []
    for index in range(count):
        at = 6 + 16 * index
        if at + 16 > len(data):
            raise IconFormatError("ICO directory cut short")
        fields = struct.unpack_from("<BBBBHHII", data, at)
        byte_count, offset = fields[6], fields[7]
        if offset + byte_count > len(data):
            raise IconFormatError(f"ICO image {index + 1} lies outside the file")
        entries.append(IcoEntry(*fields, data[offset:offset + byte_count]))
    return entries
