#!/usr/bin/env python3
"""Draws the web page's icons into app/web/page/icons: the runner's yellow head over its
blue body on the grey track between teal buildings, on a rounded tile (and a full-bleed
"maskable" form whose picture keeps inside the middle 80 %, as home screens crop it).
Anti-aliased by supersampling. Run from the repository root; the PNGs are committed."""
import math, os, struct, zlib

SKY, SKY_LOW = (120, 214, 196), (214, 244, 236)
BUILDING, WINDOW = (86, 170, 160), (60, 130, 126)
ROAD, KERB, LANE = (142, 146, 170), (255, 160, 190), (220, 224, 240)
HEAD, HEAD_SHADE = (255, 204, 40), (240, 160, 20)
BODY, BODY_SHADE = (40, 120, 255), (30, 90, 210)

def png(path, size, pixel):
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(size))
                    for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

def scene(u, v):
    """The colour at (u, v) in 0..1 across the picture, v down."""
    # The runner: a head over a rounded body, in the middle.
    if math.hypot(u - 0.5, v - 0.40) <= 0.17:
        shade = math.hypot(u - 0.45, v - 0.35) / 0.24
        return tuple(round(a + (b - a) * min(1, shade)) for a, b in zip(HEAD, HEAD_SHADE))
    if abs(u - 0.5) <= 0.13 and 0.55 <= v <= 0.80:
        corner = max(0, abs(u - 0.5) - 0.07), max(0, 0.61 - v, v - 0.74)
        if math.hypot(*corner) <= 0.06:
            return BODY if u < 0.55 else BODY_SHADE
    # The track narrows toward the horizon at v = 0.30.
    if v >= 0.30:
        depth = (v - 0.30) / 0.70
        half = 0.06 + 0.50 * depth
        d = abs(u - 0.5)
        if d <= half:
            if d >= half * 0.92: return KERB
            if abs(d - half * 0.45) <= 0.012 * (0.3 + depth): return LANE
            return ROAD
    # Buildings either side, with rows of windows.
    side = u if u < 0.5 else 1 - u
    if side <= 0.30 and v <= 0.30 + (0.30 - side) * 0.9:
        if (int(v * 40) % 3 == 1) and (int(side * 40) % 3 == 1): return WINDOW
        return BUILDING
    t = min(1, max(0, v / 0.6))
    return tuple(round(a + (b - a) * t) for a, b in zip(SKY, SKY_LOW))

def icon(size, maskable, n=3):
    radius = 0.0 if maskable else 0.18
    zoom = 0.8 if maskable else 1.0
    def pixel(x, y):
        acc, cover = [0, 0, 0], 0
        for i in range(n):
            for j in range(n):
                u, v = (x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size
                # The rounded tile's corners are transparent.
                cu, cv = max(0, abs(u - 0.5) - (0.5 - radius)), max(0, abs(v - 0.5) - (0.5 - radius))
                if radius and math.hypot(cu, cv) > radius: continue
                c = scene(0.5 + (u - 0.5) / zoom, 0.5 + (v - 0.5) / zoom)
                acc = [a + b for a, b in zip(acc, c)]
                cover += 1
        if not cover: return (0, 0, 0, 0)
        return tuple(round(a / cover) for a in acc) + (round(255 * cover / (n * n)),)
    return pixel

if __name__ == "__main__":
    out = os.path.join("app", "web", "page", "icons")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "icon-192.png"), 192, icon(192, False))
    png(os.path.join(out, "icon-512.png"), 512, icon(512, False))
    png(os.path.join(out, "icon-maskable-512.png"), 512, icon(512, True))
