"""One clip per call: the unit of work of the sound build's process pool.

Kept apart from build.py because the pool pickles these functions by module
name, and build.py may be loaded under a name that is not importable.
"""
import os
import subprocess
import tempfile

import sound_effects

RATE = 22050

# Trim to the first and last sound so chained time words run together, then
# fade the edges (fade-out done on the reversed audio so no length is needed)
# and bring the peak to -3 dBFS. -D: no dither, so the output is repeatable.
SOX_EFFECTS = [
    "rate", str(RATE),
    "silence", "1", "0.005", "-45d",
    "reverse",
    "silence", "1", "0.005", "-45d",
    "fade", "h", "0.02",
    "reverse",
    "fade", "h", "0.005",
    "norm", "-3",
]


def _run(argv):
    result = subprocess.run(argv, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed ({result.returncode}): "
                           f"{result.stderr.decode(errors='replace').strip()}")


# Voices ship as Opus: speech stays clear at this rate in a seventh of the
# WAV's size. A fixed stream serial keeps the output repeatable.
OPUS_BITRATE_KBPS = 48
OPUS_INPUT_RATE = 48000


def render_voice(path, text, voice, pitch, speed):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="luminabel-voice-") as tmp:
        raw = os.path.join(tmp, "raw.wav")
        done = os.path.join(tmp, "done.wav")
        coded = os.path.join(tmp, "done.opus")
        _run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed),
              "-w", raw, "--", text])
        _run(["sox", "-D", "-V1", raw, "-b", "16", "-e", "signed-integer", "-c", "1",
              done] + SOX_EFFECTS)
        # Given at 48 kHz, the app's mixing rate: the file then says so, and
        # its decoder gives that rate with nothing left to resample.
        wide = os.path.join(tmp, "done48.wav")
        _run(["sox", "-D", "-V1", done, "-r", str(OPUS_INPUT_RATE), wide])
        _run(["opusenc", "--quiet", "--bitrate", str(OPUS_BITRATE_KBPS), "--serial", "1",
              wide, coded])
        os.replace(coded, path)
    return path


def render_effect(path, name):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    partial = path + ".part"
    sound_effects.write_effect(name, partial)
    os.replace(partial, path)
    return path


def run_job(job):
    kind, path, *args = job
    if kind == "voice":
        return render_voice(path, *args)
    return render_effect(path, *args)
