#!/usr/bin/env python3
"""Draws the scenery's textures into assets/textures; the materials multiply them by
their base colour, so one texture serves every lighting set. Run from the repository
root; the PNGs are committed.

- road.png: the road's top seen across its width (u = x from left to right): a pink
  kerb and a white line at each edge and two lane lines. A box stretches it along the
  road's length, so the picture only varies across.
- windows.png: a building face, white with rows of darker windows; a box shows it once
  on each face, so taller buildings get taller windows.
"""
import os, struct, zlib

def png(path, w, h, rgba):
    # PNG rows run top to bottom.
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *rgba(x, h - 1 - y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5)) + (255,)

def road(w):
    asphalt, kerb, line = hexrgb("#6A7080"), hexrgb("#FF7A93"), hexrgb("#F4F6FF")
    lane = tuple(round(a * 0.65 + b * 0.35) for a, b in zip(asphalt, line))
    def rgba(x, _y):
        u = (x + 0.5) / w
        edge = min(u, 1 - u)
        if edge < 0.045: return kerb
        if edge < 0.07: return line
        if abs(u - 1 / 3) < 0.008 or abs(u - 2 / 3) < 0.008: return lane
        return asphalt
    return rgba

def windows(w, h, columns, rows):
    wall, glass, sill = (255, 255, 255, 255), (176, 190, 214, 255), (222, 228, 238, 255)
    cw, rh = w / columns, h / rows
    def rgba(x, y):
        fx, fy = (x % cw) / cw, (y % rh) / rh
        if 0.2 <= fx <= 0.8 and 0.25 <= fy <= 0.8: return glass
        if 0.15 <= fx <= 0.85 and 0.18 <= fy < 0.25: return sill
        return wall
    return rgba

def confetti(w, h):
    # A paper strip with crisp edges (4 x 4 samples a pixel), white to take its colour.
    x0, x1, y0, y1 = w * 0.08, w * 0.92, h * 0.3, h * 0.7
    def rgba(x, y):
        hits = sum(x0 <= x + (i + 0.5) / 4 <= x1 and y0 <= y + (j + 0.5) / 4 <= y1
                   for i in range(4) for j in range(4))
        return (255, 255, 255, round(255 * hits / 16))
    return rgba

out = "assets/textures"
os.makedirs(out, exist_ok=True)
png(f"{out}/road.png", 256, 4, road(256))
png(f"{out}/windows.png", 64, 128, windows(64, 128, 4, 8))
png(f"{out}/confetti.png", 32, 32, confetti(32, 32))
