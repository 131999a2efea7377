#!/usr/bin/env python3
"""Composes the game's music and cues, renders them with a General MIDI soundfont and encodes
them to OGG Vorbis in assets/sound/.

The score is written here as MIDI (standard library only); FluidSynth plays it through the
soundfont into WAV, and oggenc encodes that. The rendered files are committed, so building or
running the game never needs any of this. It needs the Debian packages:

    fluidsynth  fluid-soundfont-gm  vorbis-tools

    python3 tools/render_sounds.py                  # render everything into assets/sound/
    python3 tools/render_sounds.py --keep DIR       # also keep the MIDI and WAV files in DIR

The tune is a loop of 32 bars at 105 beats a minute, exactly 3 225 600 samples at 44.1 kHz (a
beat is 25 200 samples, and that is also a whole number of FluidSynth's 64-sample blocks, so every
repetition is timed alike). It is rendered twice over plus two bars, and the second pass is the
loop: its head already holds the ringing notes and reverb of the bars before it, so the tail is
folded in. A short crossfade with what follows the second pass joins the last sample to the first,
and the seam is checked before and after encoding.
"""
import array
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUT_DIR = os.path.join(ROOT, 'assets', 'sound')
SOUNDFONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'
RATE = 44100
TPB = 480  # MIDI ticks per beat
BPM = 105
BEAT_SAMPLES = RATE * 60 // BPM  # 25 200
BARS = 32
LOOP_SAMPLES = BARS * 4 * BEAT_SAMPLES
CROSSFADE = 441  # 10 ms

# General MIDI programs (zero-based) and the drum channel.
GLOCKENSPIEL, MUSIC_BOX, VIBRAPHONE, MARIMBA, XYLOPHONE = 9, 10, 11, 12, 13
NYLON_GUITAR, ACOUSTIC_BASS, PIZZICATO, HARP, KALIMBA = 24, 32, 45, 46, 108
DRUMS = 9
HI_WOOD_BLOCK, OPEN_TRIANGLE, SHAKER = 76, 81, 82

NOTE_OFFSETS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def pitch(name):
    """'C4' -> 60, 'Bb3' -> 58, 'F#5' -> 78."""
    n = NOTE_OFFSETS[name[0]]
    rest = name[1:]
    while rest and rest[0] in 'b#':
        n += -1 if rest[0] == 'b' else 1
        rest = rest[1:]
    return n + 12 * (int(rest) + 1)


# ---------------------------------------------------------------- MIDI writing
class Track:
    def __init__(self, channel, program=None, volume=100, pan=64, reverb=40):
        self.channel = channel
        self.events = []  # (tick, order, bytes): note-offs sort before note-ons at one tick
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        for cc, value in ((7, volume), (10, pan), (91, reverb), (93, 0)):
            self.events.append((0, 0, bytes([0xB0 | channel, cc, value])))

    def note(self, beat, beats, key, velocity):
        on, off = round(beat * TPB), round((beat + beats) * TPB)
        self.events.append((on, 2, bytes([0x90 | self.channel, key, velocity])))
        self.events.append((max(off, on + 1), 1, bytes([0x80 | self.channel, key, 0])))

    def phrase(self, beat, text, velocity, transpose=0):
        """Notes written 'A4:1 C5:0.5 r:0.5 ...' (name:beats, r for a rest) from `beat` on."""
        for token in text.split():
            name, beats = token.split(':')
            beats = float(beats)
            if name != 'r':
                accent = 8 if abs(beat - round(beat)) < 1e-9 and round(beat) % 2 == 0 else 0
                self.note(beat, beats * 0.92, pitch(name) + transpose, min(127, velocity + accent))
            beat += beats
        return beat

    def chunk(self):
        data, last = bytearray(), 0
        for tick, _, msg in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += varlen(tick - last) + msg
            last = tick
        data += varlen(0) + b'\xff\x2f\x00'
        return b'MTrk' + struct.pack('>I', len(data)) + bytes(data)


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def write_midi(path, tracks):
    tempo = bytearray(b'\x00\xff\x51\x03' + (60_000_000 // BPM).to_bytes(3, 'big') + b'\x00\xff\x2f\x00')
    conductor = b'MTrk' + struct.pack('>I', len(tempo)) + bytes(tempo)
    with open(path, 'wb') as f:
        f.write(b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks) + 1, TPB))
        f.write(conductor)
        for t in tracks:
            f.write(t.chunk())


# ---------------------------------------------------------------- the tune
# F major, 105 beats a minute. Four eight-bar sections: the theme on marimba, the theme with a
# glockenspiel answer, a middle part on glockenspiel over rippling marimba, and the theme again
# ending on C7, which leads back into the first bar when the loop comes round.
CHORDS = (['F', 'Dm', 'Bb', 'C', 'F', 'Am', 'Bb C', 'F'] * 2
          + ['Bb', 'C', 'Am', 'Dm', 'Gm', 'C', 'F', 'C7']
          + ['F', 'Dm', 'Bb', 'C', 'F', 'Am', 'Bb C', 'F C7'])
CHORD_NOTES = {  # close voicings in the ukulele's range, and the bass root
    'F': ('A4 C5 F5', 'F2'), 'Dm': ('A4 D5 F5', 'D2'), 'Bb': ('Bb4 D5 F5', 'Bb1'),
    'C': ('G4 C5 E5', 'C2'), 'Am': ('A4 C5 E5', 'A1'), 'Gm': ('G4 Bb4 D5', 'G1'),
    'C7': ('G4 Bb4 E5', 'C2'),
}
THEME_HEAD = 'A4:1 C5:1 F5:1.5 E5:0.5 | D5:1 F5:1 A5:2 | G5:1 F5:0.5 D5:0.5 Bb4:1 D5:1 | C5:1.5 E5:0.5 G5:2'
THEME_ENDS = [
    'A5:1 G5:0.5 F5:0.5 C5:1 F5:1 | E5:1 A5:1 C6:1.5 A5:0.5 | Bb5:1 A5:0.5 G5:0.5 G5:1 E5:1 | F5:3 r:1',
    'A5:1 C6:1 A5:1 F5:1 | E5:1.5 G5:0.5 A5:2 | D6:1 C6:0.5 Bb5:0.5 G5:1 E5:1 | F5:2 C5:1 r:1',
    'A5:1 G5:0.5 F5:0.5 C5:1 F5:1 | E5:1 A5:1 C6:1.5 A5:0.5 | Bb5:1 A5:0.5 G5:0.5 G5:1 E5:1 '
    '| F5:2 E5:0.5 D5:0.5 C5:0.5 Bb4:0.5',
]
ANSWER = 'r:2 C6:0.5 A5:0.5 F5:1 | r:2 F6:1 D6:1 | r:2 D6:0.5 Bb5:0.5 F5:1 | r:2 E6:1 C6:1 ' \
         '| r:2 C6:0.5 A5:0.5 F5:1 | r:2 C6:1 A5:1 | r:4 | r:1 A5:1 C6:1 F6:1'
MIDDLE = 'D6:1 F6:1 D6:1 Bb5:1 | C6:1 E6:1 G6:2 | E6:1 C6:1 A5:1 C6:1 | D6:3 r:1 ' \
         '| Bb5:1 D6:1 G6:1 F6:0.5 E6:0.5 | E6:1 D6:1 C6:2 | A5:1 C6:1 F6:1 A6:1 | G6:2 E6:1 Bb5:1'


def bars(text):
    return text.replace('|', ' ')


def chord_at(bar, beat_in_bar):
    names = CHORDS[bar % BARS].split()
    return names[0] if len(names) == 1 or beat_in_bar < 2 else names[1]


def tune_tracks(passes):
    marimba = Track(0, MARIMBA, volume=112, pan=54)
    glock = Track(1, GLOCKENSPIEL, volume=70, pan=80, reverb=60)
    uke = Track(2, NYLON_GUITAR, volume=72, pan=88)
    bass = Track(3, ACOUSTIC_BASS, volume=96, pan=64, reverb=20)
    ripple = Track(4, MARIMBA, volume=62, pan=40)
    shaker = Track(DRUMS, None, volume=40, pan=70, reverb=30)
    total_bars = BARS * passes + 2
    for p in range(passes + 1):
        start = p * BARS * 4
        if start >= total_bars * 4:
            break
        marimba.phrase(start, bars(THEME_HEAD + ' | ' + THEME_ENDS[0]), 84)
        marimba.phrase(start + 32, bars(THEME_HEAD + ' | ' + THEME_ENDS[1]), 80)
        glock.phrase(start + 32, bars(ANSWER), 64)
        glock.phrase(start + 64, bars(MIDDLE), 74)
        marimba.phrase(start + 96, bars(THEME_HEAD + ' | ' + THEME_ENDS[2]), 86)
        glock.phrase(start + 96, 'F6:1 r:15 F6:1 r:15', 52)
    for bar in range(total_bars):
        b0 = bar * 4
        section = (bar % BARS) // 8
        # Ukulele: a soft strum on each beat, the off-beats lighter, rolled a little upwards.
        for beat, vel, length in ((0, 62, 0.8), (1, 44, 0.4), (1.5, 50, 0.4), (2, 58, 0.8),
                                  (3, 44, 0.4), (3.5, 50, 0.4)):
            voicing = CHORD_NOTES[chord_at(bar, beat)][0].split()
            for i, n in enumerate(voicing):
                uke.note(b0 + beat + i * 0.035, length, pitch(n), vel - 4 * i)
        # Bass: root and fifth, walking into the next chord on the fourth beat.
        for beat, length, step, vel in ((0, 1.4, 0, 78), (2, 0.9, 7, 66), (3, 0.9, 12, 60)):
            root = pitch(CHORD_NOTES[chord_at(bar, beat)][1])
            bass.note(b0 + beat, length, root + step, vel)
        # The middle part ripples: broken chords an octave down on a second marimba.
        if section == 2:
            for i in range(8):
                voicing = CHORD_NOTES[chord_at(bar, i / 2)][0].split()
                n = pitch(voicing[[0, 1, 2, 1][i % 4]]) - 12
                ripple.note(b0 + i * 0.5, 0.45, n, 58 if i % 2 == 0 else 46)
        # A shaker on the off-beats once the theme has been heard.
        if section >= 1:
            for i in range(4):
                shaker.note(b0 + i + 0.5, 0.2, SHAKER, 34)
    return [marimba, glock, uke, bass, ripple, shaker]


# ---------------------------------------------------------------- the cues
def cue_click():
    t = Track(0, XYLOPHONE, volume=110, reverb=20)
    t.note(0, 0.12, pitch('G6'), 80)
    d = Track(DRUMS, None, volume=100, reverb=10)
    d.note(0, 0.1, HI_WOOD_BLOCK, 70)
    return [t, d], 0.35


def cue_tap():
    t = Track(0, KALIMBA, volume=110, reverb=25)
    t.note(0, 0.2, pitch('E6'), 90)
    return [t], 0.4


def cue_chime():
    glock = Track(0, GLOCKENSPIEL, volume=112, reverb=60)
    for i, n in enumerate(('C6', 'E6', 'G6', 'C7')):
        glock.note(i * 0.14, 1.2, pitch(n), 84 + 6 * i)
    vib = Track(1, VIBRAPHONE, volume=80, reverb=60)
    vib.note(0.42, 1.4, pitch('C5'), 70)
    vib.note(0.42, 1.4, pitch('E5'), 64)
    vib.note(0.42, 1.4, pitch('G5'), 64)
    return [glock, vib], 1.9


def cue_whoosh():
    # A harp sweeping up the pentatonic scale, with a marimba tip at the top.
    harp = Track(0, HARP, volume=110, reverb=60)
    notes = [n + o for o in (0, 12, 24) for n in (pitch('C4'), pitch('D4'), pitch('E4'), pitch('G4'), pitch('A4'))]
    for i, n in enumerate(notes):
        harp.note(i * 0.045, 0.6, n, 52 + 3 * i)
    tip = Track(1, MARIMBA, volume=90, reverb=40)
    tip.note(len(notes) * 0.045, 0.4, pitch('C7'), 70)
    return [harp, tip], 1.3


def cue_fanfare():
    # Ta-da-da-daa: marimba and glockenspiel up the C major chord, a strummed chord under the last
    # note, a bass note and a triangle.
    lead = Track(0, MARIMBA, volume=118, reverb=50)
    glock = Track(1, GLOCKENSPIEL, volume=96, reverb=60)
    uke = Track(2, NYLON_GUITAR, volume=96, reverb=50)
    bass = Track(3, PIZZICATO, volume=100, reverb=40)
    drums = Track(DRUMS, None, volume=90, reverb=50)
    for i, (n, beats) in enumerate((('G5', 0.33), ('C6', 0.33), ('E6', 0.34), ('G6', 2.5))):
        at = [0, 0.33, 0.66, 1.0][i]
        lead.note(at, beats, pitch(n), 92 + 4 * i)
        glock.note(at, beats, pitch(n) + 12, 60 + 6 * i)
    for i, n in enumerate(('C4', 'G4', 'C5', 'E5', 'G5')):
        uke.note(1.0 + i * 0.03, 2.2, pitch(n), 74)
    bass.note(1.0, 1.5, pitch('C3'), 96)
    drums.note(1.0, 2, OPEN_TRIANGLE, 70)
    return [lead, glock, uke, bass, drums], 3.2


CUES = {'click': cue_click, 'tap': cue_tap, 'chime': cue_chime, 'whoosh': cue_whoosh, 'fanfare': cue_fanfare}


# ---------------------------------------------------------------- audio
def render(mid, wav_path):
    subprocess.run(['fluidsynth', '-ni', '-q', '-r', str(RATE), '-g', '0.5', '-F', wav_path, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL)


def read_wav(path):
    with wave.open(path, 'rb') as w:
        assert w.getsampwidth() == 2 and w.getframerate() == RATE, path
        channels = w.getnchannels()
        samples = array.array('h', w.readframes(w.getnframes()))
    if sys.byteorder == 'big':
        samples.byteswap()
    return samples, channels


def write_wav(path, samples, channels):
    out = array.array('h', samples)
    if sys.byteorder == 'big':
        out.byteswap()
    with wave.open(path, 'wb') as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(out.tobytes())


def clamp16(x):
    return max(-32767, min(32767, int(round(x))))


def scaled(samples, gain):
    return array.array('h', (clamp16(s * gain) for s in samples))


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))


def loop_from(render_samples, channels):
    """The second pass of the render, its head crossfaded from what followed it."""
    n = LOOP_SAMPLES * channels
    body = render_samples[n:2 * n]
    after = render_samples[2 * n:2 * n + CROSSFADE * channels]
    assert len(body) == n and len(after) == CROSSFADE * channels, 'the render is shorter than two passes'
    out = array.array('h', body)
    for i in range(CROSSFADE):
        w = 0.5 + 0.5 * math.cos(math.pi * i / CROSSFADE)  # 1 -> 0: starts as the continuation
        for c in range(channels):
            k = i * channels + c
            out[k] = clamp16(w * after[k] + (1 - w) * body[k])
    return out


def seam_report(samples, channels):
    """The jump across the loop's seam, against the largest steps inside the loop."""
    steps = []
    for c in range(channels):
        ch = samples[c::channels]
        steps.extend(abs(ch[i + 1] - ch[i]) for i in range(len(ch) - 1))
    steps.sort()
    typical = steps[int(len(steps) * 0.999)]
    seam = max(abs(samples[c] - samples[len(samples) - channels + c]) for c in range(channels))
    return seam, typical


def trim_cue(samples, channels, seconds):
    """Cut to the cue's length with a short fade, and to mono: the cues are short and centred."""
    frames = min(len(samples) // channels, int(seconds * RATE))
    mono = array.array('h', (clamp16(sum(samples[i * channels + c] for c in range(channels)) / channels)
                             for i in range(frames)))
    fade = int(0.08 * RATE)
    for i in range(min(fade, frames)):
        mono[frames - 1 - i] = clamp16(mono[frames - 1 - i] * (i / fade))
    return mono


def encode(wav_path, ogg_path, quality):
    subprocess.run(['oggenc', '-Q', '-q', str(quality), '-o', ogg_path, wav_path], check=True)


def decode_frames(ogg_path, work):
    out = os.path.join(work, 'decoded.wav')
    subprocess.run(['oggdec', '-Q', '-o', out, ogg_path], check=True)
    return read_wav(out)


def main():
    for tool in ('fluidsynth', 'oggenc', 'oggdec'):
        if not shutil.which(tool):
            sys.exit(f'{tool} is missing: apt-get install fluidsynth fluid-soundfont-gm vorbis-tools')
    if not os.path.exists(SOUNDFONT):
        sys.exit(f'{SOUNDFONT} is missing: apt-get install fluid-soundfont-gm')
    keep = sys.argv[sys.argv.index('--keep') + 1] if '--keep' in sys.argv else None
    work = tempfile.mkdtemp(prefix='storygame_sound_')
    try:
        os.makedirs(OUT_DIR, exist_ok=True)
        # The cues: peaks at -3 dBFS; their level is what the music sits under.
        cue_levels = []
        for name, make in CUES.items():
            tracks, seconds = make()
            mid, wav = os.path.join(work, name + '.mid'), os.path.join(work, name + '.wav')
            write_midi(mid, tracks)
            render(mid, wav)
            samples, channels = read_wav(wav)
            mono = trim_cue(samples, channels, seconds)
            peak = max(abs(s) for s in mono) or 1
            mono = scaled(mono, 0.708 * 32767 / peak)
            cue_levels.append(rms(mono[:int(0.5 * RATE)]))
            write_wav(wav, mono, 1)
            encode(wav, os.path.join(OUT_DIR, name + '.ogg'), 3)
            print(f'{name}.ogg  {len(mono) / RATE:.2f} s')

        mid, wav = os.path.join(work, 'tune.mid'), os.path.join(work, 'tune.wav')
        write_midi(mid, tune_tracks(passes=2))
        render(mid, wav)
        samples, channels = read_wav(wav)
        loop = loop_from(samples, channels)
        # The tune at about 6 dB under the cues' opening half second, before the layout's volume.
        gain = (sum(cue_levels) / len(cue_levels)) * 0.5 / (rms(loop) or 1)
        peak = max(abs(s) for s in loop) or 1
        loop = scaled(loop, min(gain, 0.89 * 32767 / peak))
        seam, typical = seam_report(loop, channels)
        print(f'tune: {len(loop) // channels} samples, seam step {seam}, 99.9% of steps under {typical}')
        if seam > typical:
            sys.exit('the loop clicks at its seam')
        write_wav(wav, loop, channels)
        ogg = os.path.join(OUT_DIR, 'tune.ogg')
        encode(wav, ogg, 0)
        decoded, dch = decode_frames(ogg, work)
        seam, typical = seam_report(decoded, dch)
        print(f'tune.ogg: {len(decoded) // dch} samples decoded, seam step {seam}, 99.9% under {typical}')
        if len(decoded) // dch != LOOP_SAMPLES or seam > typical:
            sys.exit('the encoded loop is not seamless')
        total = sum(os.path.getsize(os.path.join(OUT_DIR, f)) for f in os.listdir(OUT_DIR) if f.endswith('.ogg'))
        print(f'all sound: {total / 1024:.0f} KiB')
        if keep:
            os.makedirs(keep, exist_ok=True)
            for f in os.listdir(work):
                shutil.copy(os.path.join(work, f), keep)
    finally:
        shutil.rmtree(work)


if __name__ == '__main__':
    main()
