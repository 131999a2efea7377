#!/usr/bin/env python3
"""Writes the game's sound cues into assets/sound/ (16-bit mono WAV).

Everything is synthesised here with the standard library only, and the noise
source uses a fixed seed, so running the script again gives identical files.

    python3 tools/make_sounds.py            # write the files
    python3 tools/make_sounds.py --check    # write, then print and check duration/peak
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'sound')
TAU = 2.0 * math.pi


def db(x):
    return 10.0 ** (x / 20.0)


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith('#'):
        semis += 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def normalise(buf, peak_db):
    peak = max(abs(s) for s in buf) or 1.0
    g = db(peak_db) / peak
    return [s * g for s in buf]


def fade(buf, fade_in=0.004, fade_out=0.01):
    n_in, n_out = int(fade_in * RATE), int(fade_out * RATE)
    n = len(buf)
    for i in range(min(n_in, n)):
        buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, n)):
        buf[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    buf[0] = 0.0
    buf[-1] = 0.0
    return buf


def write(name, buf, rate=RATE):
    os.makedirs(OUT_DIR, exist_ok=True)
    path = os.path.join(OUT_DIR, name)
    frames = b''.join(struct.pack('<h', max(-32767, min(32767, int(round(s * 32767))))) for s in buf)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
    return path


# ---------------------------------------------------------------- voices
def add_partials(buf, start, freq, partials, length, vib=0.0):
    """partials: (ratio, amplitude, decay seconds). Adds a struck tone into buf at start (seconds)."""
    i0 = int(start * RATE)
    n = int(length * RATE)
    att = int(0.004 * RATE)
    rel = min(n // 2, int(0.02 * RATE))  # short release so a cut-off note never clicks
    partials = [p for p in partials if freq * p[0] < 0.45 * RATE]  # nothing above Nyquist
    phases = [0.0] * len(partials)
    for k in range(n):
        i = i0 + k
        if i >= len(buf):
            break
        t = k / RATE
        env_a = min(1.0, k / att) if att else 1.0
        if k >= n - rel:
            env_a *= 0.5 - 0.5 * math.cos(math.pi * (n - k) / rel)
        f_mod = 1.0 + vib * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.25)
        s = 0.0
        for j, (ratio, amp, decay) in enumerate(partials):
            phases[j] += TAU * freq * ratio * f_mod / RATE
            s += amp * math.exp(-t / decay) * math.sin(phases[j])
        buf[i] += s * env_a


def click():
    """A soft pop: a short sine that drops in pitch, plus a breath of noise."""
    rnd = random.Random(1)
    n = int(0.06 * RATE)
    buf, ph, lp = [], 0.0, 0.0
    for k in range(n):
        t = k / RATE
        f = 480.0 + 900.0 * math.exp(-t / 0.008)
        ph += TAU * f / RATE
        lp += 0.25 * (rnd.uniform(-1, 1) - lp)
        s = math.sin(ph) * math.exp(-t / 0.014) + 0.25 * lp * math.exp(-t / 0.004)
        buf.append(s)
    return fade(normalise(buf, -6.0), 0.001, 0.01)


def tap():
    """A softer, woody tap for calculator keys."""
    buf = silence(0.05)
    add_partials(buf, 0.0, 660.0, [(1.0, 1.0, 0.012), (2.76, 0.35, 0.006), (5.4, 0.12, 0.003)], 0.05)
    return fade(normalise(buf, -9.0), 0.001, 0.008)


BELL = [(1.0, 1.0, 0.28), (2.0, 0.45, 0.16), (2.76, 0.22, 0.09), (5.4, 0.08, 0.04)]


def chime():
    """Two bell strikes a major third apart: the match chime."""
    buf = silence(0.6)
    add_partials(buf, 0.0, note_hz('E6'), BELL, 0.6)
    add_partials(buf, 0.07, note_hz('G#6'), [(r, a * 0.8, d) for r, a, d in BELL], 0.53)
    return fade(normalise(buf, -6.0), 0.002, 0.05)


def fanfare():
    """A short happy rising arpeggio C-E-G-C, ending on a held major chord."""
    buf = silence(1.5)
    horn = [(1.0, 1.0, 0.5), (2.0, 0.45, 0.3), (3.0, 0.2, 0.18), (4.0, 0.08, 0.1)]
    for i, nm in enumerate(('C5', 'E5', 'G5')):
        add_partials(buf, i * 0.14, note_hz(nm), horn, 0.5)
    t_end = 0.42
    for nm, a in (('C6', 1.0), ('G5', 0.55), ('E5', 0.5), ('C5', 0.4)):
        add_partials(buf, t_end, note_hz(nm), [(r, amp * a, d * 2.2) for r, amp, d in horn], 1.5 - t_end, vib=0.004)
    add_partials(buf, t_end, note_hz('C7'), [(1.0, 0.12, 0.25)], 0.8)  # a little sparkle on top
    return fade(normalise(buf, -6.0), 0.003, 0.25)


def whoosh():
    """Band-passed noise whose centre sweeps up and back down."""
    rnd = random.Random(7)
    n = int(0.4 * RATE)
    low = band = 0.0
    buf = []
    for k in range(n):
        x = k / n
        fc = 350.0 + 1700.0 * math.sin(math.pi * x) ** 1.5
        fq = 2.0 * math.sin(math.pi * fc / RATE)
        q = 0.7
        noise = rnd.uniform(-1, 1)
        high = noise - low - q * band
        band += fq * high
        low += fq * band
        env = math.sin(math.pi * x) ** 2 * (1.0 - 0.3 * x)
        buf.append(band * env)
    return fade(normalise(buf, -9.0), 0.01, 0.03)


# ---------------------------------------------------------------- background tune
BPM = 132
MELODY = [  # (note, beats); one line per bar: C | G | Am | F | C | G | F G | C
    ('E5', .5), ('G5', .5), ('C6', 1), ('G5', .5), ('E5', .5), ('G5', 1),
    ('D5', .5), ('G5', .5), ('B5', 1), ('A5', .5), ('G5', .5), ('D5', 1),
    ('C5', .5), ('E5', .5), ('A5', 1), ('G5', .5), ('E5', .5), ('A5', 1),
    ('F5', .5), ('A5', .5), ('C6', 1), ('A5', 1), ('G5', 1),
    ('E5', .5), ('G5', .5), ('C6', 1), ('D6', .5), ('C6', .5), ('G5', 1),
    ('B5', .5), ('A5', .5), ('G5', 1), ('D5', .5), ('G5', .5), ('B5', 1),
    ('A5', .5), ('G5', .5), ('F5', .5), ('A5', .5), ('G5', .5), ('F5', .5), ('D5', 1),
    ('E5', 1), ('G5', .5), ('E5', .5), ('C5', 2),
]
BASS = ['C3', 'G2', 'A2', 'F2', 'C3', 'G2', 'F2', 'C3']
BASS_SECOND = {6: 'G2'}  # bar 7 changes chord half way
MARIMBA = [(1.0, 1.0, 0.32), (4.0, 0.22, 0.05), (9.9, 0.05, 0.012)]


def tune():
    """A gentle marimba loop. Notes are rendered into a circular buffer so tails that run past
    the end wrap to the start, then the loop is rotated to begin on an upward zero crossing:
    the last sample flows straight into the first."""
    beat = 60.0 / BPM
    beats = sum(b for _, b in MELODY)
    assert beats == 4 * len(BASS), 'melody and bass disagree on length'
    n = int(round(beats * beat * RATE))
    ring = [0.0] * n

    def strike(t, freq, partials, length, gain):
        tmp = silence(length)
        add_partials(tmp, 0.0, freq, [(r, a * gain, d) for r, a, d in partials], length)
        i0 = int(round(t * RATE))
        for k, s in enumerate(tmp):
            ring[(i0 + k) % n] += s

    t = 0.0
    for nm, b in MELODY:
        strike(t, note_hz(nm), MARIMBA, 1.6, 1.0)
        t += b * beat
    for bar, nm in enumerate(BASS):
        t0 = bar * 4 * beat
        second = BASS_SECOND.get(bar, nm)
        for k, root in enumerate((nm, nm, second, second)):
            if k % 2 == 0:
                strike(t0 + k * beat, note_hz(root), [(1.0, 1.0, 0.6), (2.0, 0.3, 0.2)], 2.4, 0.55)
        # soft off-beat chord tones an octave up keep it bouncy
        strike(t0 + 1.5 * beat, note_hz(second) * 4, [(1.0, 1.0, 0.12)], 0.6, 0.12)
        strike(t0 + 3.5 * beat, note_hz(second) * 4 * 1.5, [(1.0, 1.0, 0.12)], 0.6, 0.1)
    # rotate to the first upward zero crossing
    start = next(i for i in range(n) if ring[i - 1] < 0.0 <= ring[i])
    ring = ring[start:] + ring[:start]
    return normalise(ring, -14.0)


CUES = {
    'click.wav': click,
    'tap.wav': tap,
    'chime.wav': chime,
    'fanfare.wav': fanfare,
    'whoosh.wav': whoosh,
    'tune.wav': tune,
}


def check(path, loop=False):
    with wave.open(path, 'rb') as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2, path
        rate, n = w.getframerate(), w.getnframes()
        data = struct.unpack('<%dh' % n, w.readframes(n))
    peak = max(abs(s) for s in data) / 32767.0
    peak_db = 20 * math.log10(peak) if peak else -999
    first, last = data[0], data[-1]
    edge = abs(last - first) if loop else max(abs(first), abs(last))
    ok = peak_db <= -5.5 and edge < 400
    print('%-12s %6.3f s %5d Hz  peak %6.1f dBFS  first %6d last %6d  %s' % (
        os.path.basename(path), n / rate, rate, peak_db, first, last, 'ok' if ok else 'CHECK'))
    return ok


def main():
    paths = {}
    for name, fn in CUES.items():
        paths[name] = write(name, fn())
    if '--check' in sys.argv:
        good = all(check(p, loop=(n == 'tune.wav')) for n, p in paths.items())
        total = sum(os.path.getsize(p) for p in paths.values())
        print('total %.1f KB' % (total / 1024.0))
        sys.exit(0 if good else 1)


if __name__ == '__main__':
    main()
