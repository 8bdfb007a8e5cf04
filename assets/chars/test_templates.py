"""Checks the built character templates against the selection tables.

    LUMINABEL_ASSETS=OUT_DIR python3 -m unittest assets/chars/test_templates.py
"""
import json
import os
import struct
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

import selection  # noqa: E402

KEYS = ["vne", "slm", "tlk", "yrn"]
HIT_TYPES = ["Face", "Arm", "Breast", "Waist", "Leg"]
PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


def read_png_header(path):
    """(width, height, colour type) after checking the chunk CRCs and IEND."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_MAGIC):
        raise ValueError("not a PNG")
    pos = len(PNG_MAGIC)
    ihdr = None
    seen_end = False
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError("bad CRC in %r" % kind)
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBB", body[:10])
        if kind == b"IEND":
            seen_end = True
            break
        pos += 12 + length
    if not ihdr or not seen_end:
        raise ValueError("truncated PNG")
    return ihdr[0], ihdr[1], ihdr[3]


class TemplateTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = os.environ.get("LUMINABEL_ASSETS")
        if not cls.root:
            raise unittest.SkipTest("LUMINABEL_ASSETS is not set")
        cls.templates = []
        for key in KEYS:
            with open(os.path.join(cls.root, "Prefab", "Char", "Char_%s.json" % key), encoding="utf-8") as f:
                cls.templates.append(json.load(f))

    def test_list_sizes(self):
        for ch, t in enumerate(self.templates):
            with self.subTest(character=ch):
                self.assertEqual(t["canvas"], [640, 1280])
                self.assertEqual(len(t["shadows"]), 2)
                self.assertEqual(len(t["bases"]), 12)
                self.assertGreaterEqual(len(t["faces"]), 18)
                self.assertEqual(len(t["hits"]), 2)

    def test_every_selectable_index_exists(self):
        for ch, t in enumerate(self.templates):
            for pose, cloth, facial, fo in selection.every_look(ch):
                look = dict(character=ch, pose=pose, cloth=cloth, facial=facial, facialOption=fo)
                with self.subTest(**look):
                    fi = selection.face_index(ch, pose, cloth, facial, fo)
                    self.assertTrue(0 <= fi < len(t["faces"]), "face %d" % fi)
                    ki = selection.kabuse_index(ch, pose, cloth, facial, fo)
                    self.assertTrue(ki == -1 or 0 <= ki < len(t["kabuses"]), "kabuse %d" % ki)
                    oi = selection.option_index(ch, pose, cloth, facial, fo)
                    self.assertTrue(oi == -1 or 0 <= oi < len(t["options"]), "option %d" % oi)

    def test_table_lookups_match_known_cases(self):
        cases = [
            # (lookup, character, pose, cloth, facial, facialOption, expected)
            (selection.face_index, 3, 2, 1, 4, 1, 31),
            (selection.face_index, 0, 0, 2, 5, 0, 5),
            (selection.face_index, 2, 2, 1, 0, 0, 19),
            (selection.face_index, 2, 1, 1, 0, 0, 18),
            (selection.face_index, 2, 1, 1, 3, 0, 3),
            (selection.face_index, 1, 0, 1, 6, 0, 36),
            (selection.face_index, 1, 2, 3, 2, 0, 29),
            (selection.kabuse_index, 1, 2, 3, 0, 0, 5),
            (selection.kabuse_index, 1, 0, 3, 0, 0, -1),
            (selection.kabuse_index, 0, 1, 0, 7, 0, 2),
            (selection.kabuse_index, 0, 2, 0, 7, 0, 1),
            (selection.option_index, 3, 0, 1, 0, 0, 0),
            (selection.option_index, 3, 2, 1, 0, 0, 1),
            (selection.option_index, 3, 2, 1, 0, 1, -1),
            (selection.option_index, 2, 0, 1, 0, 0, -1),
        ]
        for fn, ch, pose, cloth, facial, fo, want in cases:
            with self.subTest(fn=fn.__name__, character=ch, pose=pose, cloth=cloth, facial=facial, facialOption=fo):
                self.assertEqual(fn(ch, pose, cloth, facial, fo), want)

    def test_hit_groups(self):
        for ch, t in enumerate(self.templates):
            for g, group in enumerate(t["hits"]):
                with self.subTest(character=ch, group=g):
                    self.assertEqual([h["type"] for h in group], HIT_TYPES)
                    for h in group:
                        x, y, w, h_ = h["rect"]
                        self.assertGreater(w, 0)
                        self.assertGreater(h_, 0)
                        self.assertTrue(0 <= x and x + w <= 640 and 0 <= y and y + h_ <= 1280, h)

    def test_sprites_are_pngs_inside_the_canvas(self):
        for ch, t in enumerate(self.templates):
            for list_name in ("shadows", "bases", "faces", "kabuses", "options"):
                for i, part in enumerate(t[list_name]):
                    with self.subTest(character=ch, list=list_name, index=i):
                        self.assertTrue(part["sprite"].startswith("Char/%s/" % KEYS[ch]), part["sprite"])
                        path = os.path.join(self.root, part["sprite"] + ".png")
                        self.assertTrue(os.path.isfile(path), path)
                        w, h, colour_type = read_png_header(path)
                        self.assertEqual(colour_type, 6, "RGBA expected")
                        self.assertTrue(part["x"] >= 0 and part["y"] >= 0, part)
                        self.assertLessEqual(part["x"] + w, 640)
                        self.assertLessEqual(part["y"] + h, 1280)

    def test_faces_line_up_within_a_group(self):
        # a face group shares one head position, so its pictures agree closely
        for ch, t in enumerate(self.templates):
            groups = len(t["faces"]) // 9
            for g in range(groups):
                ys = [t["faces"][g * 9 + f]["y"] for f in range(9)]
                with self.subTest(character=ch, group=g):
                    self.assertLessEqual(max(ys) - min(ys), 40)


if __name__ == "__main__":
    unittest.main()
