#!/usr/bin/env python3
"""Writes the smallest TrueType font the font fuzz target starts from: two glyphs
(.notdef and a square for "A"), with the tables a reader opens a font by. Standard
library only.

    tools/make_fuzz_font.py fuzz/corpus/font/tiny.ttf
"""
import struct
import sys


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def font():
    # A 500 x 700 square: one contour of four on-curve points, as 16-bit deltas.
    square = struct.pack(">hhhhh", 1, 0, 0, 500, 700) + struct.pack(">HH", 3, 0)
    square += bytes([0x01] * 4)
    square += struct.pack(">hhhh", 0, 500, 0, -500) + struct.pack(">hhhh", 0, 0, 700, 0)
    glyf = square
    loca = struct.pack(">HHH", 0, 0, len(glyf) // 2)             # short offsets, halved
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000,
                       0, 0, 0, 0, 500, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0,
                       0, 0, 0, 0, 0, 2)
    hmtx = struct.pack(">HhHh", 600, 0, 600, 0)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 2, 4, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)
    # cmap format 4: "A" (65) to glyph 1, and the closing segment.
    seg = struct.pack(">HHHH", 4, 2, 0, 0) + struct.pack(">HH", 65, 0xFFFF) + b"\0\0"
    seg += struct.pack(">HH", 65, 0xFFFF) + struct.pack(">hh", -64, 1) + struct.pack(">HH", 0, 0)
    sub = struct.pack(">HHH", 4, 6 + len(seg), 0) + seg
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
              b"loca": loca, b"maxp": maxp}
    count = len(tables)
    out = struct.pack(">IHHHH", 0x00010000, count, 64, 2, count * 16 - 64)
    offset = 12 + 16 * count
    body = b""
    for tag in sorted(tables):
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(font())
