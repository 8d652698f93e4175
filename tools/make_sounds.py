#!/usr/bin/env python3
"""Synthesises the game's four sound effects into assets/sounds (16-bit mono WAV).

    tools/make_sounds.py [OUTPUT_FOLDER]

Standard library only, and deterministic: the same script writes the same bytes, so
the committed files can be checked against it. Each effect is shaped to be told apart
at a glance: a rising charge hum, a bright three-note chime, a falling thud and a
short noise whoosh. Every file is normalised to the same peak so that none is lost
under the others.
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
PEAK = 0.89  # about -1 dBFS


def envelope(i, n, attack, release):
    """Linear attack and release, in samples, around a held middle."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - 1 - i) / release) if release else 1.0
    return max(0.0, min(a, r))


def charge_head():
    # 1.6 s hum gliding up an octave and a half, with a soft square-ish edge and a
    # tremolo that quickens as it climbs: the head filling up.
    n = int(RATE * 1.6)
    out, phase = [], 0.0
    for i in range(n):
        u = i / n
        freq = 180.0 * (2.0 ** (1.6 * u))
        phase += 2 * math.pi * freq / RATE
        tone = math.sin(phase) + 0.35 * math.sin(3 * phase) + 0.15 * math.sin(5 * phase)
        trem = 0.75 + 0.25 * math.sin(2 * math.pi * (6 + 10 * u) * i / RATE)
        out.append(tone * trem * envelope(i, n, int(0.03 * RATE), int(0.08 * RATE)))
    return out


def level_up():
    # 0.45 s rising major arpeggio (E5, G#5, B5) of bell tones, each note ringing on.
    n = int(RATE * 0.45)
    notes = [(0.00, 659.26), (0.08, 830.61), (0.16, 987.77)]
    out = [0.0] * n
    for start, freq in notes:
        s = int(start * RATE)
        for i in range(s, n):
            t = (i - s) / RATE
            decay = math.exp(-t * 7.0)
            out[i] += decay * (math.sin(2 * math.pi * freq * t)
                               + 0.4 * math.sin(2 * math.pi * 2 * freq * t)
                               + 0.15 * math.sin(2 * math.pi * 3 * freq * t))
    return [v * envelope(i, n, int(0.003 * RATE), int(0.03 * RATE)) for i, v in enumerate(out)]


def head_out(rng):
    # 0.4 s falling "bonk": a sine dropping from 420 Hz to 70 Hz with a click of noise
    # at the front; the head is knocked away.
    n = int(RATE * 0.4)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 70.0 + 350.0 * math.exp(-t * 9.0)
        phase += 2 * math.pi * freq / RATE
        body = math.sin(phase) * math.exp(-t * 6.0)
        click = rng.uniform(-1.0, 1.0) * math.exp(-t * 60.0) * 0.6
        out.append((body + click) * envelope(i, n, int(0.002 * RATE), int(0.04 * RATE)))
    return out


def throw_head(rng):
    # 0.3 s whoosh: white noise through a resonant band-pass sweeping 700 Hz → 3 kHz,
    # swelling and fading; the head leaves the hand.
    n = int(RATE * 0.3)
    out = []
    y1 = y2 = 0.0
    for i in range(n):
        u = i / n
        fc = 700.0 * (3000.0 / 700.0) ** u
        q = 4.0
        w = 2 * math.pi * fc / RATE
        alpha = math.sin(w) / (2 * q)
        # State-variable-ish two-pole resonator (band-pass, unity peak gain).
        r = 1 - alpha
        a1, a2 = -2 * r * math.cos(w), r * r
        x = rng.uniform(-1.0, 1.0)
        y = (1 - r) * x - a1 * y1 - a2 * y2
        y2, y1 = y1, y
        swell = math.sin(math.pi * u) ** 1.5
        out.append(y * swell)
    return out


def normalise(samples):
    peak = max(abs(v) for v in samples) or 1.0
    return [v * PEAK / peak for v in samples]


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767)))
                    for v in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    root = Path(__file__).resolve().parent.parent
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets" / "sounds"
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20261222)
    sounds = {
        "charge_head": charge_head(),
        "level_up": level_up(),
        "head_out": head_out(rng),
        "throw_head": throw_head(rng),
    }
    for name, samples in sounds.items():
        path = folder / (name + ".wav")
        write_wav(path, normalise(samples))
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
