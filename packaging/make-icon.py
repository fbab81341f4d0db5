#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes Zorvan's 32 x 32 application icon: the die showing three.

Usage: packaging/make-icon.py [OUTPUT]   (default: icons/32x32/cz.zorvan.Zorvan.png beside this file)

Plain zlib and struct, no chunks but IHDR, IDAT and IEND, so the bytes depend on nothing but
this file and zlib: running it again gives the committed PNG.
"""
import pathlib
import struct
import sys
import zlib

SIZE = 32
# Top-left corners (column, row) of the 8 x 8 boxes the pips fill, top right to bottom left.
PIPS = ((21, 3), (12, 12), (3, 21))


def is_black(x, y):
    if x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return True
    # A pixel is in a pip when its centre lies inside the circle inscribed in the box.
    return any((x + 0.5 - (px + 4)) ** 2 + (y + 0.5 - (py + 4)) ** 2 < 16 for px, py in PIPS)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png():
    raw = b"".join(
        b"\0" + b"".join(b"\0\0\0" if is_black(x, y) else b"\xff\xff\xff" for x in range(SIZE))
        for y in range(SIZE)
    )
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)  # 8-bit RGB: no alpha at all
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", ihdr)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


if __name__ == "__main__":
    here = pathlib.Path(__file__).resolve().parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here / "icons/32x32/cz.zorvan.Zorvan.png"
    out.write_bytes(png())
