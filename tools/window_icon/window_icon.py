#!/usr/bin/env python3
"""Writes platform/window_icon_pixels.inc, the window's icon as the X desktop takes it
(_NET_WM_ICON: width, height, then one ARGB value a pixel, row by row), from the
icon theme's PNGs in packaging/icons, which tools/paint paints. Run it from the top
of the tree after painting the icons again:  tools/window_icon/window_icon.py"""
import struct
import sys
import zlib

SIZES = (16, 32, 48)
OUT = "platform/window_icon_pixels.inc"


def rgba_rows(path):
    """The rows of an 8-bit RGBA, non-interlaced PNG, as lists of (r, g, b, a)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(path + ": not a PNG")
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit(path + ": not an 8-bit RGBA PNG without interlace")
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return width, height, rows


def main():
    out = ["// The window's icon at %s pixels square, as _NET_WM_ICON wants it: width, height, then" %
           ", ".join(map(str, SIZES)),
           "// one ARGB value a pixel. Written by tools/window_icon/window_icon.py from",
           "// packaging/icons (painted by tools/paint); do not edit.",
           "static const unsigned long WINDOW_ICON_ARGB[] = {"]
    for size in SIZES:
        width, height, rows = rgba_rows("packaging/icons/%dx%d/quebrapau.png" % (size, size))
        out.append("    %d, %d," % (width, height))
        for row in rows:
            out.append("    " + " ".join("0x%08x," % (a << 24 | r << 16 | g << 8 | b) for r, g, b, a in row))
    out.append("};")
    open(OUT, "w").write("\n".join(out) + "\n")


main()
