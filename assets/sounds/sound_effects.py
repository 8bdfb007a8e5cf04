"""The sound effects, generated sample by sample.

Generated in Python rather than with an external synthesizer so that the
bytes depend on nothing but this file: the noise comes from a seeded
generator and every sum is done in the same order each run.
"""
import math
import random
import struct
import wave

RATE = 22050
PEAK = 10 ** (-3 / 20)  # -3 dBFS
TAU = 2 * math.pi


def _note(name):
    """Frequency of a note such as "C5" or "F#3" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semitone -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semitone + 12 * (octave - 4)) / 12)


def _silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def _mix(buffer, part, start_seconds, gain=1.0):
    start = int(round(start_seconds * RATE))
    if len(buffer) < start + len(part):
        buffer.extend([0.0] * (start + len(part) - len(buffer)))
    for i, value in enumerate(part):
        buffer[start + i] += value * gain


def _brass(freq, seconds, vibrato=0.0, glide_to=None):
    """A bright horn-like tone: odd-and-even harmonics with a soft attack."""
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    harmonics = [(1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (6, 0.12)]
    for i in range(count):
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq + (glide_to - freq) * (t / seconds)
        f *= 1 + vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        attack = min(1.0, t / 0.03)
        release = min(1.0, (seconds - t) / 0.06)
        env = attack * max(0.0, release)
        out.append(env * sum(a * math.sin(k * phase) for k, a in harmonics))
    return out


def _bell(freq, seconds):
    """A chime: inharmonic partials that die away, the high ones sooner."""
    count = int(seconds * RATE)
    partials = [(1.0, 1.0, 2.5), (2.0, 0.5, 3.5), (3.01, 0.3, 5.0), (4.17, 0.2, 7.0)]
    # Partials above the Nyquist frequency would fold back as off-key whistles.
    partials = [p for p in partials if freq * p[0] < RATE / 2 * 0.9]
    out = []
    for i in range(count):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        out.append(attack * sum(a * math.exp(-d * t) * math.sin(TAU * freq * m * t)
                                for m, a, d in partials))
    return out


def _noise_hit(rng, seconds, decay, brightness):
    """A burst of filtered noise; brightness 0..1 sets the one-pole low-pass."""
    count = int(seconds * RATE)
    out = []
    low = 0.0
    for i in range(count):
        t = i / RATE
        low += brightness * (rng.uniform(-1.0, 1.0) - low)
        out.append(low * math.exp(-t / decay))
    return out


def shutter():
    """Camera shutter: the blade click, then the mirror slapping back."""
    rng = random.Random(2)
    buffer = _silence(0.3)
    _mix(buffer, _noise_hit(rng, 0.05, 0.008, 0.9), 0.0)
    _mix(buffer, _bell(2400.0, 0.03), 0.0, 0.15)
    _mix(buffer, _noise_hit(rng, 0.12, 0.02, 0.55), 0.11, 0.8)
    _mix(buffer, _bell(1300.0, 0.05), 0.11, 0.12)
    return buffer


def luck_start():
    """Drum roll that swells, with a rising shimmer on top."""
    rng = random.Random(5)
    seconds = 1.5
    buffer = _silence(seconds)
    strokes = int(seconds * 24)
    for n in range(strokes):
        at = n / 24
        swell = 0.25 + 0.75 * (at / seconds)
        _mix(buffer, _noise_hit(rng, 0.06, 0.015, 0.35), at, swell)
    shimmer = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        level = 0.12 * (t / seconds) * (0.5 + 0.5 * math.sin(TAU * 9 * t))
        shimmer.append(level * (math.sin(TAU * (1800 + 900 * t) * t)
                                + 0.6 * math.sin(TAU * (2700 + 1200 * t) * t)))
    _mix(buffer, shimmer, 0.0)
    _mix(buffer, _noise_hit(rng, 0.25, 0.08, 0.5), seconds - 0.25, 1.2)
    return buffer


def luck_worst():
    """The comic trombone "wah-wah-wah-waah" for one star."""
    buffer = []
    notes = [("G3", 0.0, 0.32), ("F#3", 0.36, 0.32), ("F3", 0.72, 0.32)]
    for name, at, length in notes:
        _mix(buffer, _brass(_note(name), length, vibrato=0.004), at, 0.5)
    _mix(buffer, _brass(_note("E3"), 1.0, vibrato=0.025, glide_to=_note("D#3")), 1.08, 0.5)
    return buffer


def luck_middle():
    """A bright rising chime for two to four stars."""
    buffer = []
    for n, name in enumerate(["C6", "E6", "G6", "C7"]):
        _mix(buffer, _bell(_note(name), 1.0), n * 0.09, 0.35)
    return buffer


def luck_best():
    """A short fanfare for five stars: ta-ta-ta-taa, then a held chord."""
    buffer = []
    for n in range(3):
        _mix(buffer, _brass(_note("C5"), 0.12), n * 0.14, 0.35)
    _mix(buffer, _brass(_note("G5"), 0.3), 0.42, 0.35)
    for name in ["C5", "E5", "G5", "C6"]:
        _mix(buffer, _brass(_note(name), 1.1, vibrato=0.006), 0.78, 0.22)
    for n, name in enumerate(["C7", "E7", "G7"]):
        _mix(buffer, _bell(_note(name), 0.8), 0.78 + n * 0.06, 0.08)
    return buffer


EFFECTS = {
    "se_shutter2": shutter,
    "se_luck_start": luck_start,
    "se_luck_1": luck_worst,
    "se_luck_2_4": luck_middle,
    "se_luck_5": luck_best,
}


def _finish(samples):
    """Short fades and a -3 dBFS peak, as the voices get from sox."""
    fade_in = int(0.003 * RATE)
    fade_out = int(0.02 * RATE)
    n = len(samples)
    for i in range(min(fade_in, n)):
        samples[i] *= i / fade_in
    for i in range(min(fade_out, n)):
        samples[n - 1 - i] *= i / fade_out
    peak = max((abs(s) for s in samples), default=0.0)
    scale = PEAK / peak if peak > 0 else 0.0
    return b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)


def write_effect(name, path):
    frames = _finish(EFFECTS[name]())
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
