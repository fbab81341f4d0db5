#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Draws the About box's picture: three dice showing a triple, 70 x 52, as an uncompressed
# 24-bit BMP with no palette. Usage: scripts/about-picture.py [out.bmp]
import struct
import sys

W, H = 70, 52
SS = 4  # samples per pixel side, for smooth edges
BILA = (255, 255, 255)
STENA = (250, 246, 232)
OBRYS = (40, 40, 40)
OKO = (170, 20, 30)

# Die: left, top, side. A pyramid: one above, two below.
KOSTKY = [(24, 3, 22), (10, 27, 22), (38, 27, 22)]
# The face three: pips on the diagonal, as fractions of the side.
OCI = [(0.27, 0.27), (0.5, 0.5), (0.73, 0.73)]
ROH = 4.0
POLOMER_OKA = 2.6


def uvnitr(px, py, x, y, a, r):
    """Inside the square (x, y, a) with corners rounded by r."""
    if not (x <= px <= x + a and y <= py <= y + a):
        return False
    cx = min(max(px, x + r), x + a - r)
    cy = min(max(py, y + r), y + a - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def barva(px, py):
    for x, y, a in KOSTKY:
        if not uvnitr(px, py, x, y, a, ROH):
            continue
        if not uvnitr(px, py, x + 1, y + 1, a - 2, ROH - 1):
            return OBRYS
        for fx, fy in OCI:
            if (px - x - fx * a) ** 2 + (py - y - fy * a) ** 2 <= POLOMER_OKA**2:
                return OKO
        return STENA
    return BILA


def pixel(x, y):
    soucet = [0, 0, 0]
    for i in range(SS):
        for j in range(SS):
            c = barva(x + (i + 0.5) / SS, y + (j + 0.5) / SS)
            for k in range(3):
                soucet[k] += c[k]
    return tuple(round(s / (SS * SS)) for s in soucet)


def bmp():
    radek = (W * 3 + 3) // 4 * 4
    data = bytearray()
    for y in reversed(range(H)):  # bottom-up
        r = bytearray()
        for x in range(W):
            red, green, blue = pixel(x, y)
            r += bytes((blue, green, red))
        data += r + bytes(radek - len(r))
    hlavicka = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return hlavicka + info + bytes(data)


if __name__ == "__main__":
    ven = sys.argv[1] if len(sys.argv) > 1 else "src/ui/Kostky.bmp"
    with open(ven, "wb") as f:
        f.write(bmp())
