#!/usr/bin/env python3
"""Draws the interface's plain white sprites (tinted by the images that use them),
anti-aliased by supersampling: into assets/sprites/ui a disc, a ring and a double-headed
arrow; into assets/sprites/logo the maker's emblem, a partner's stand-in emblem and the
loading tips in dot-matrix letters. Run from the repository root; the PNGs are committed."""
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

out = "assets/sprites/ui"
os.makedirs(out, exist_ok=True)
png(f"{out}/disc.png", 128, 128, disc(128))
png(f"{out}/ring.png", 128, 128, disc(128, 0.72))
png(f"{out}/arrow.png", 256, 64, arrow(256, 64))

# ---- the logo scene: the maker's emblem, a partner's emblem and the loading tips ----

def rounded_rect(w, h, r, inset=0.0):
    def inside(x, y):
        x0, y0, x1, y1 = inset, inset, w - inset, h - inset
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r
    return inside

def quill(size):
    """A feather leaning right inside a ring: the maker's emblem."""
    c = size / 2
    ring = lambda x, y: 0.40 * size <= math.hypot(x - c, y - c) <= 0.47 * size
    def feather(x, y):
        # Rotate into the feather's frame: u along the shaft, v across it.
        a = math.radians(-35)
        dx, dy = x - c, y - c
        u = dx * math.cos(a) - dy * math.sin(a)
        v = dx * math.sin(a) + dy * math.cos(a)
        L = 0.36 * size
        if not -L <= v <= L:
            return False
        t = (v + L) / (2 * L)  # 0 at the tip (top), 1 at the quill's end
        half = 0.13 * size * math.sin(math.pi * min(1, t * 1.15)) ** 0.8
        barbs = (int((v + L) / (0.045 * size)) % 2 == 0) and t < 0.85
        notch = barbs and abs(u) > half * 0.78
        shaft = abs(u) <= 0.012 * size
        return (abs(u) <= half and not notch and not shaft) or (t > 0.8 and abs(u) <= 0.02 * size)
    return supersample(lambda x, y: ring(x, y) or feather(x, y))

def star_badge(size):
    """A five-pointed star in a disc: the partner's stand-in emblem."""
    c = size / 2
    def inside(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy)
        if r > 0.47 * size:
            return False
        ang = math.atan2(dy, dx) + math.pi / 2
        k = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
        edge = 0.16 * size + (0.36 - 0.16) * size * abs(1 - 2 * k) ** 1.6
        return r >= 0.40 * size or r <= edge
    return supersample(inside)

FONT = {  # 5 x 7, rows top to bottom
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111", "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 11001 10101 10011 10001 10001 10001", "O": "01110 10001 10001 10001 10001 10001 01110",
    "P": "11110 10001 10001 11110 10000 10000 10000", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "Y": "10001 10001 01010 00100 00100 00100 00100",
    "X": "10001 10001 01010 00100 01010 10001 10001", "!": "00100 00100 00100 00100 00100 00000 00100",
    "+": "00000 00100 00100 11111 00100 00100 00000", ",": "00000 00000 00000 00000 00110 00100 01000",
    ".": "00000 00000 00000 00000 00000 01100 01100", " ": "00000 00000 00000 00000 00000 00000 00000",
}

def text_sprite(path, lines, scale=6, pad=6):
    """White dot-matrix text, centred line by line, each dot a rounded square."""
    cols = max(len(line) for line in lines) * 6 - 1
    w, h = cols * scale + 2 * pad, (len(lines) * 9 - 2) * scale + 2 * pad
    dots = set()
    for row_index, line in enumerate(lines):
        offset = (cols - (len(line) * 6 - 1)) // 2
        for i, ch in enumerate(line):
            for r, bits in enumerate(FONT[ch].split()):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        dots.add((offset + i * 6 + col, row_index * 9 + r))
    dot = rounded_rect(scale, scale, scale * 0.3, scale * 0.04)
    def inside(x, y):
        gx, gy = int((x - pad) // scale), int((y - pad) // scale)
        return (gx, gy) in dots and dot((x - pad) - gx * scale, (y - pad) - gy * scale)
    png(path, w, h, supersample(inside, 3))

logo = "assets/sprites/logo"
os.makedirs(logo, exist_ok=True)
png(f"{logo}/quillfen.png", 320, 320, quill(320))
png(f"{logo}/partner.png", 320, 320, star_badge(320))
TIPS = [
    ["HOLD TO CHARGE", "YOUR HEAD"],
    ["DRAG SIDEWAYS TO STEER", "THROUGH THE BEST GATE"],
    ["RELEASE TO THROW", "AT THE ENEMIES"],
    ["A BIGGER HEAD", "KNOCKS BIGGER ENEMIES DOWN"],
    ["MIND THE SWINGING BARS!"],
]
for n, tip in enumerate(TIPS, 1):
    text_sprite(f"{logo}/tip_{n}.png", tip)
