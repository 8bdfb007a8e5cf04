"""Checks the built voices and effects in $LUMINABEL_ASSETS.

Every clip the application names must exist, be in the format it ships in
(voices Opus, effects WAV), have a plausible length for what it says and not be silent.
Time words must be trimmed tight, or a chained announcement stutters.
"""
import array
import os
import subprocess
import sys
import tempfile
import unittest
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_table  # noqa: E402

PREFIXES = ["Char_vne/vne", "Char_slm/slm", "Char_tlk/tlk", "Char_yrn/yrn"]
EFFECTS = ["se_shutter2", "se_luck_start", "se_luck_1", "se_luck_2_4", "se_luck_5"]

# (names, shortest, longest) in seconds.
VOICE_GROUPS = [
    ([f"time_{n:02d}" for n in range(1, 36)], 0.2, 2.5),
    ([f"alarm_{n:02d}" for n in range(1, 7)], 1.0, 8.0),
    ([f"touch_{n:02d}" for n in range(1, 6)], 0.4, 4.0),
    (["luck_start", "luck_end"] + [f"luck_{n:02d}" for n in range(1, 6)], 0.8, 6.0),
]

EDGE_SILENCE_MAX = 0.06
OPUS_RATE = 48000
QUIET = 32767 // 100  # -40 dBFS


class Clip:
    def __init__(self, path):
        with tempfile.TemporaryDirectory(prefix="luminabel-clip-") as tmp:
            if path.endswith(".opus"):
                decoded = os.path.join(tmp, "decoded.wav")
                subprocess.run(["opusdec", "--quiet", "--rate", str(OPUS_RATE), path, decoded], check=True)
                path = decoded
            self._read(path)

    def _read(self, path):
        with wave.open(path, "rb") as wav:
            self.channels = wav.getnchannels()
            self.width = wav.getsampwidth()
            self.rate = wav.getframerate()
            self.frames = wav.getnframes()
            self.samples = array.array("h", wav.readframes(self.frames))
        if sys.byteorder != "little":
            self.samples.byteswap()

    @property
    def seconds(self):
        return self.frames / self.rate

    def peak(self):
        return max((abs(s) for s in self.samples), default=0)

    def edge_silence(self):
        """Seconds of near-silence before the first and after the last sound."""
        loud = [i for i, s in enumerate(self.samples) if abs(s) > QUIET]
        if not loud:
            return self.seconds, self.seconds
        return loud[0] / self.rate, (len(self.samples) - 1 - loud[-1]) / self.rate


def asset_dir():
    root = os.environ.get("LUMINABEL_ASSETS")
    if not root:
        raise unittest.SkipTest("LUMINABEL_ASSETS is not set")
    return root


class SoundAssetsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = asset_dir()

    def path(self, resource):
        return os.path.join(self.root, resource + (".opus" if resource.startswith("Voice/") else ".wav"))

    def check_clip(self, resource, shortest, longest):
        path = self.path(resource)
        self.assertTrue(os.path.isfile(path), f"missing {resource}")
        clip = Clip(path)
        rate = OPUS_RATE if path.endswith(".opus") else 22050
        self.assertEqual((clip.channels, clip.width, clip.rate), (1, 2, rate), resource)
        self.assertGreaterEqual(clip.seconds, shortest, resource)
        self.assertLessEqual(clip.seconds, longest, resource)
        # Normalised to about -3 dBFS (23197); far below means the level step failed.
        self.assertGreater(clip.peak(), 16000, f"{resource} is (nearly) silent")
        self.assertLess(clip.peak(), 32767, f"{resource} clips")
        return clip

    def test_every_voice_of_every_character(self):
        for prefix in PREFIXES:
            for names, shortest, longest in VOICE_GROUPS:
                for name in names:
                    with self.subTest(prefix=prefix, name=name):
                        self.check_clip(f"Voice/{prefix}_{name}", shortest, longest)

    def test_time_words_are_trimmed_for_chaining(self):
        for prefix in PREFIXES:
            for n in range(1, 36):
                resource = f"Voice/{prefix}_time_{n:02d}"
                with self.subTest(resource=resource):
                    lead, tail = Clip(self.path(resource)).edge_silence()
                    self.assertLessEqual(lead, EDGE_SILENCE_MAX)
                    self.assertLessEqual(tail, EDGE_SILENCE_MAX)

    def test_characters_sound_different(self):
        # Same words, different voice: the clips of one number must differ.
        for n in (1, 20, 35):
            with self.subTest(number=n):
                datas = set()
                for prefix in PREFIXES:
                    with open(self.path(f"Voice/{prefix}_time_{n:02d}"), "rb") as clip:
                        datas.add(clip.read())
                self.assertEqual(len(datas), len(PREFIXES))

    def test_effects(self):
        for name in EFFECTS:
            with self.subTest(name=name):
                self.check_clip(f"SE/{name}", 0.1, 4.0)


class VoiceTableTest(unittest.TestCase):
    def test_each_character_ends_the_time_signal_with_her_own_ending(self):
        endings = [char["ending"] for char in voice_table.CHARACTERS]
        self.assertEqual(endings, ["だぞ", "だよ", "だね", "よ"])
        for char in voice_table.CHARACTERS:
            lines = dict((name, text) for name, text, _ in voice_table.voice_lines(char))
            self.assertEqual(lines["time_35"], char["ending"])

    def test_every_character_has_every_clip_once(self):
        for char in voice_table.CHARACTERS:
            names = [name for name, _, _ in voice_table.voice_lines(char)]
            self.assertEqual(len(names), len(set(names)), char["prefix"])
            expected = {n for group, _, _ in VOICE_GROUPS for n in group}
            self.assertEqual(set(names), expected, char["prefix"])

    def test_characters_have_distinct_voices_and_words(self):
        chars = voice_table.CHARACTERS
        self.assertEqual([c["prefix"] for c in chars], PREFIXES)
        settings = {(c["voice"], c["pitch"], c["speed"]) for c in chars}
        self.assertEqual(len(settings), len(chars))
        for key in ("alarm", "touch", "luck"):
            lines = [line for c in chars for line in c[key]]
            self.assertEqual(len(lines), len(set(lines)), key)

    def test_texts_avoid_what_the_synthesizer_misreads(self):
        # Kanji are read poorly; っ before ぱ, ぺ, ぽ comes out as "hp".
        for char in voice_table.CHARACTERS:
            for name, text, _ in voice_table.voice_lines(char):
                with self.subTest(prefix=char["prefix"], name=name):
                    self.assertFalse(any("\u4e00" <= ch <= "\u9fff" for ch in text), text)
                    for bad in ("っぱ", "っぺ", "っぽ"):
                        self.assertNotIn(bad, text)


class VoicePackDocTest(unittest.TestCase):
    def test_the_voice_pack_doc_lists_every_clip_as_the_table_says(self):
        import voice_pack_doc
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "voice-packs.md")
        with open(path, encoding="utf-8") as doc:
            self.assertEqual(doc.read(), voice_pack_doc.document(),
                             "docs/voice-packs.md is stale: python3 assets/sounds/voice_pack_doc.py > docs/voice-packs.md")


if __name__ == "__main__":
    unittest.main()
