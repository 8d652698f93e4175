#!/usr/bin/env python3
"""Draws the in-game interface's plain white sprites (tinted by the images that use
them) into assets/sprites/ui: a disc, a ring, a double-headed arrow and the sound
switch's speaker (with its sound waves, or struck through), anti-aliased by supersampling. Run from the repository root; the PNGs are committed."""
import math, os, struct, zlib

def png(path, w, h, alpha):
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", 255, 255, 255, alpha(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

def supersample(inside, n=4):
    def alpha(x, y):
        hits = sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n) for i in range(n) for j in range(n))
        return round(255 * hits / (n * n))
    return alpha

def disc(size, inner=0.0):
    r = size / 2
    return supersample(lambda x, y: inner * r <= math.hypot(x - r, y - r) <= r)

def arrow(w, h):
    half, shaft, head = h / 2, h * 0.14, h * 0.9
    def inside(x, y):
        dy = abs(y - half)
        if head <= x <= w - head: return dy <= shaft
        d = x if x < head else w - x  # distance from the nearer tip
        return dy <= d / head * half
    return supersample(inside)

def speaker(size, on):
    s = size / 128
    def body(x, y):
        x, y = x / s, y / s
        if 18 <= x <= 42 and 48 <= y <= 80: return True  # the magnet
        if 42 <= x <= 70:  # the cone widens from the magnet
            half = 16 + (x - 42) / 28 * 22
            return abs(y - 64) <= half
        return False
    def waves(x, y):
        d, a = math.hypot(x / s - 70, y / s - 64), math.atan2(y / s - 64, x / s - 70)
        return abs(a) <= 0.8 and any(r - 5 <= d <= r + 5 for r in (22, 40))
    def cross(x, y):
        x, y = x / s - 96, y / s - 64
        return max(abs(x), abs(y)) <= 20 and min(abs(x - y), abs(x + y)) <= 7
    return supersample(lambda x, y: body(x, y) or (waves(x, y) if on else cross(x, y)))

out = "assets/sprites/ui"
os.makedirs(out, exist_ok=True)
png(f"{out}/disc.png", 128, 128, disc(128))
png(f"{out}/ring.png", 128, 128, disc(128, 0.72))
png(f"{out}/arrow.png", 256, 64, arrow(256, 64))
png(f"{out}/sound_on.png", 128, 128, speaker(128, True))
png(f"{out}/sound_off.png", 128, 128, speaker(128, False))
