#!/usr/bin/env python3
"""Writes docs/voice-packs.md from voice_table.py: every clip a voice pack may
hold, with the line it says and when it plays, so that a person can record a
pack from it. The sound test checks the committed file is what this writes.

    python3 assets/sounds/voice_pack_doc.py > docs/voice-packs.md
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_table  # noqa: E402

TOUCH_AREAS = ["the face", "an arm", "the chest", "the waist", "a leg"]
TENS = {15: 10, 16: 20, 17: 30, 18: 40, 19: 50}

HEAD = """# Voice packs

A voice pack gives any of the four heroines a voice of your own, without
rebuilding the app. It is a folder in `$XDG_DATA_HOME/luminabel/voices/`
(`~/.local/share/luminabel/voices/`; with `--data-dir DIR`, `DIR/voices/`),
or one folder given with `luminabel --voices DIR`. In it:

- `pack.json`: `{"name": "…", "author": "…", "licence": "…", "heroines": ["vne", "slm"]}`.
  The heroines are named by their voice codes: `vne` ヴィオネ, `slm` セルマ,
  `tlk` ティルカ, `yrn` ユルネ.
- the clips, in a folder per heroine, named as below: `Char_vne/vne_alarm_01.flac`, ….
  Any kind of sound file the app reads: `.opus`, `.flac`, `.ogg` (Vorbis),
  `.mp3` or `.wav`, mono or stereo, at any rate (it is converted to 48 kHz
  once, when the clip is first played). At most 64 MB a file.

A clip the pack lacks, cannot be read, holds no sound or plays too long is
the built-in one (the log says why). "No sound" includes a clip that no one
would hear: digital silence, one shorter than 0.05 s, or one whose peak
stays under −60 dBFS (or its loudness under −70 LUFS), such as a file whose
header promises more than it holds. An alarm then rings her next alarm
voice that can be heard, and at last the built-in tone. The lines below are what the built-in
voices say; a pack may say anything, but the time signal is chained from
its words in the order of the table, so each word should be trimmed tight.

Choose the pack in 設定 → アプリ設定, in the row of the heroine (a tap steps
through 標準, the built-in voices, and the packs that cover her). The choice
is kept in `SaveData/voice-packs.json`; a pack that is gone by the next start
gives way to 標準, with a line in the log.

Every voice, built-in or not, is brought to one loudness (EBU R128, −18
LUFS) when it is loaded, as far as it can be raised without clipping (at
most +24 dB), so record at a comfortable level and leave some headroom.

Longest clips: time words 3 s, alarm voices 30 s, everything else 10 s.

Check a pack before you use it:

```sh
luminabel --check-voices ~/.local/share/luminabel/voices/mine
```

lists per heroine the clips found, missing (built-in used), unreadable (with
the reason), too long and silent (with why no one would hear it), and exits with 1 when the pack cannot be used (no
readable `pack.json`, no known heroine, or not one clip that plays).
"""


def when(name):
    kind, _, number = name.rpartition("_")
    if name == "time_35":
        return "time signal: the closing word, last of every announcement"
    if kind == "time":
        n = int(number)
        if n == 1:
            return "time signal: first word for the hours 1–12"
        if n == 2:
            return "time signal: first word for the hours 0 and 13–23"
        if n <= 14:
            hour = n - 2
            return f"time signal: the hour {hour} and {hour + 12 if hour < 12 else 0}"
        if n <= 19:
            return f"time signal: the minutes {TENS[n] + 1}–{TENS[n] + 9}, before their units word"
        if n == 20:
            return "time signal: minute 0"
        if n <= 29:
            return f"time signal: the units {n - 20} (minute {n - 20}, or after a tens word)"
        return f"time signal: the minute {(n - 29) * 10}"
    if kind == "alarm":
        n = int(number)
        if n == 6:
            return "birthday greeting, once on the birthday"
        return f"alarm voice ボイス{n}: loops until the alarm is touched; also its sample in the settings"
    if kind == "touch":
        return f"a tap on {TOUCH_AREAS[int(number) - 1]}"
    if name == "luck_start":
        return "fortune: as the drawing starts"
    if name == "luck_end":
        return "fortune: the closing line"
    return f"fortune: a result of {int(number)} star{'s' if int(number) > 1 else ''}"


def document():
    out = [HEAD]
    for char in voice_table.CHARACTERS:
        folder, prefix = char["prefix"].split("/")
        out.append(f"\n## {char['name']} (`{prefix}`)\n")
        out.append("| Clip | Line | When it plays |")
        out.append("|---|---|---|")
        for name, text, _ in voice_table.voice_lines(char):
            out.append(f"| `{folder}/{prefix}_{name}` | {text} | {when(name)} |")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.stdout.write(document())
