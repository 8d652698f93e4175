#!/usr/bin/env python3
"""Synthesises the game's sound effects (16-bit mono WAV) and its background music
(Ogg Vorbis) into assets/sounds.

    tools/make_sounds.py [OUTPUT_FOLDER]

Standard library only, and deterministic: the same script writes the same bytes, so
the committed files can be checked against it. The music is encoded by Debian's
`oggenc` (vorbis-tools) with a fixed stream serial, which keeps it small and the same
bytes every time. Each effect is shaped to be told apart at a glance: a rising charge
hum, a bright three-note chime, a falling thud, a short noise whoosh; a rising and a
falling gate tone, a pick-up sparkle, a crunching block, a stage-clear fanfare and a
falling whistle. Every effect is normalised to the same peak so that none is lost under
the others; the music is mixed quieter, to sit under them.
"""

import math
import random
import shutil
import struct
import subprocess
import sys
import tempfile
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


def glide(seconds, start, ratio, reach, harmonics, decay, release):
    """A tone gliding from `start` Hz by `ratio` over the first 1/`reach` of its length,
    with (multiple, weight) harmonics and an exponential fade."""
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        u = i / n
        phase += 2 * math.pi * start * (ratio ** min(1.0, u * reach)) / RATE
        tone = sum(w * math.sin(k * phase) for k, w in harmonics)
        out.append(tone * math.exp(-u * decay) * envelope(i, n, int(0.004 * RATE), int(release * RATE)))
    return out


def gate_up():
    # 0.55 s bright glide up a fifth (660 → 990 Hz) with a shimmer an octave above:
    # the level grew.
    return glide(0.55, 660.0, 1.5, 2.5, [(1, 1.0), (2, 0.3), (4, 0.12)], 3.4, 0.05)


def gate_down():
    # 0.4 s hollow glide down a sixth (520 → 310 Hz), odd harmonics only: the level shrank.
    return glide(0.4, 520.0, 0.6, 1.4, [(1, 1.0), (3, 0.33), (5, 0.2)], 1.8, 0.06)


def pickup():
    # 0.22 s two-note sparkle (E6 then A6), quick bell decays.
    n = int(RATE * 0.22)
    out = [0.0] * n
    for start, freq in [(0.0, 1318.51), (0.06, 1760.0)]:
        s0 = int(start * RATE)
        for i in range(s0, n):
            t = (i - s0) / RATE
            out[i] += math.exp(-t * 18.0) * (math.sin(2 * math.pi * freq * t)
                                             + 0.25 * math.sin(2 * math.pi * 3 * freq * t))
    return [v * envelope(i, n, int(0.002 * RATE), int(0.02 * RATE)) for i, v in enumerate(out)]


def end_block(rng):
    # 0.3 s crunch: a low thump (110 → 60 Hz) under a burst of crackling noise that
    # breaks up into grains: a block bursting.
    n = int(RATE * 0.3)
    out, phase = [], 0.0
    grain = 0.0
    for i in range(n):
        t = i / RATE
        freq = 60.0 + 50.0 * math.exp(-t * 20.0)
        phase += 2 * math.pi * freq / RATE
        thump = math.sin(phase) * math.exp(-t * 14.0)
        if i % 90 == 0:
            grain = rng.uniform(0.3, 1.0)
        noise = rng.uniform(-1.0, 1.0) * grain * math.exp(-t * 11.0)
        out.append((thump + 0.7 * noise) * envelope(i, n, int(0.001 * RATE), int(0.04 * RATE)))
    return out


def stage_clear():
    # 1.4 s fanfare: C5 E5 G5 quick, then a held C6 major chord with a little vibrato.
    n = int(RATE * 1.4)
    out = [0.0] * n
    notes = [(0.0, 0.12, [523.25]), (0.12, 0.12, [659.26]), (0.24, 0.12, [783.99]),
             (0.36, 1.04, [1046.5, 1318.51, 1567.98])]
    for start, length, freqs in notes:
        s0 = int(start * RATE)
        m = min(int(length * RATE), n - s0)
        for i in range(m):
            t = i / RATE
            vib = 1.0 + 0.004 * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t * 4)
            v = sum(math.sin(2 * math.pi * f * vib * t) + 0.3 * math.sin(4 * math.pi * f * vib * t)
                    for f in freqs) / len(freqs)
            out[s0 + i] += v * envelope(i, m, int(0.005 * RATE), int(0.1 * RATE))
    return out


def fall():
    # 0.9 s whistle sliding down from 1400 to 180 Hz with a wobble: off the edge.
    n = int(RATE * 0.9)
    out, phase = [], 0.0
    for i in range(n):
        u = i / n
        freq = 180.0 + 1220.0 * (1 - u) ** 2 + 25.0 * math.sin(2 * math.pi * 7 * u * 0.9)
        phase += 2 * math.pi * freq / RATE
        out.append(math.sin(phase) * (1 - 0.5 * u) * envelope(i, n, int(0.01 * RATE), int(0.1 * RATE)))
    return out


# ---- music ----

MUSIC_PEAK = 0.8  # the music sits under the effects (its volume in the game scene does the rest)
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def chord_notes(root, minor):
    """A triad over `root` (a MIDI number)."""
    return [root, root + (3 if minor else 4), root + 7]


def track(tempo, key, progression, seed, swing):
    """Eight bars of a bouncy casual groove: kick and clap, hi-hats, a plucked bass, off-beat
    chord stabs and a pentatonic lead made from a seeded pattern, ending on the bar line
    so that it loops."""
    rng = random.Random(seed)
    beat = 60.0 / tempo
    bars = len(progression)
    n = int(RATE * beat * 4 * bars)
    out = [0.0] * n
    base = 48 + NOTE[key]  # C3 for key C

    def add(start, length, fn):
        s0 = int(start * RATE)
        m = min(int(length * RATE), n - s0)
        for i in range(m):
            out[s0 + i] += fn(i / RATE, i, m)

    def pluck(freq, gain, decay):
        return lambda t, i, m: gain * math.exp(-t * decay) * (
            math.sin(2 * math.pi * freq * t) + 0.4 * math.sin(4 * math.pi * freq * t)) * \
            envelope(i, m, int(0.003 * RATE), int(0.02 * RATE))

    def square_ish(freqs, gain):
        def fn(t, i, m):
            v = 0.0
            for f in freqs:
                w = 2 * math.pi * f * t
                v += math.sin(w) + math.sin(3 * w) / 3 + math.sin(5 * w) / 5
            return gain * v / len(freqs) * math.exp(-t * 9.0) * \
                envelope(i, m, int(0.004 * RATE), int(0.03 * RATE))
        return fn

    noise = random.Random(seed + 1)
    pentatonic = [0, 2, 4, 7, 9]
    for bar, (degree, minor) in enumerate(progression):
        t0 = bar * 4 * beat
        root = base + degree
        triad = chord_notes(root + 12, minor)
        for b in range(4):
            tb = t0 + b * beat
            if b in (0, 2):  # kick
                add(tb, 0.25, lambda t, i, m: 0.9 * math.sin(2 * math.pi * (50 + 90 * math.exp(-t * 30)) * t)
                    * math.exp(-t * 12))
            else:  # clap
                add(tb, 0.15, lambda t, i, m: 0.35 * noise.uniform(-1, 1) * math.exp(-t * 28))
            for half in range(2):  # hi-hats on the eighths, swung
                th = tb + half * beat * (0.5 + (swing if half else 0))
                add(th, 0.05, lambda t, i, m: 0.12 * noise.uniform(-1, 1) * math.exp(-t * 90))
            # bass: root on the beat, octave on the off-beat
            add(tb, beat * 0.45, pluck(midi_freq(root - 12), 0.55, 7.0))
            add(tb + beat * (0.5 + swing), beat * 0.4, pluck(midi_freq(root), 0.35, 9.0))
            # chord stab on the off-beat
            add(tb + beat * (0.5 + swing), beat * 0.35, square_ish([midi_freq(x) for x in triad], 0.22))
        # lead: eight eighth-notes a bar, some rests, chord tones on the strong beats
        for step in range(8):
            if rng.random() < 0.3 and step % 2:
                continue
            if step % 2 == 0:
                note = rng.choice(triad) + 12
            else:
                note = base + 24 + rng.choice(pentatonic) + (12 if rng.random() < 0.2 else 0)
            ts = t0 + step * beat / 2 + (swing * beat if step % 2 else 0)
            add(ts, beat * 0.45, pluck(midi_freq(note), 0.3, 6.0))
    peak = max(abs(v) for v in out) or 1.0
    return [v * MUSIC_PEAK / peak for v in out]


MUSIC = {
    # I V vi IV, twice: sunny
    "bgm_01": dict(tempo=124, key="C", seed=101, swing=0.0,
                   progression=[(0, False), (7, False), (9, True), (5, False)] * 2),
    # vi IV I V: a bit of drive
    "bgm_02": dict(tempo=132, key="A", seed=202, swing=0.04,
                   progression=[(9, True), (5, False), (0, False), (7, False)] * 2),
    # I IV I V, I IV V I: bouncy
    "bgm_03": dict(tempo=116, key="F", seed=303, swing=0.08,
                   progression=[(0, False), (5, False), (0, False), (7, False),
                                (0, False), (5, False), (7, False), (0, False)]),
}


def encode_ogg(samples, path):
    oggenc = shutil.which("oggenc")
    if not oggenc:
        sys.exit("make_sounds.py: oggenc (Debian's vorbis-tools) is needed for the music")
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "music.wav"
        write_wav(wav, samples)
        subprocess.run([oggenc, "--quiet", "--quality", "2", "--serial", "1", "--discard-comments",
                        "--output", str(path), str(wav)], check=True)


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
    # A generator of its own, so that the effects above keep their bytes.
    rng2 = random.Random(20261224)
    sounds.update({
        "gate_up": gate_up(),
        "gate_down": gate_down(),
        "pickup": pickup(),
        "end_block": end_block(rng2),
        "stage_clear": stage_clear(),
        "fall": fall(),
    })
    for name, samples in sounds.items():
        path = folder / (name + ".wav")
        write_wav(path, normalise(samples))
        print(f"{path}: {len(samples) / RATE:.2f} s")
    for name, settings in MUSIC.items():
        path = folder / (name + ".ogg")
        samples = track(**settings)
        encode_ogg(samples, path)
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
