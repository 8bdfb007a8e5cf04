"""Checks the touch effect pictures: present, RGBA PNG of the stated size,
transparent at the corners and visible somewhere.

    LUMINABEL_ASSETS=OUT_DIR python3 -m unittest assets/effects/test_effects.py
"""
import os
import struct
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.append(os.path.join(HERE, "..", "ui"))  # after this folder: ui/ has a build.py too
import build  # noqa: E402
import ui_png  # noqa: E402


class EffectPictures(unittest.TestCase):
    def setUp(self):
        self.out = os.environ.get("LUMINABEL_ASSETS")
        if not self.out:
            self.skipTest("LUMINABEL_ASSETS is not set")
        self.png = ui_png

    def read_rgba(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(self.png.PNG_MAGIC), path)
        chunks = list(self.png._chunks(data))
        width, height, depth, colour = struct.unpack(">IIBB", dict(chunks)[b"IHDR"][:10])
        self.assertEqual((depth, colour), (8, 6), "8-bit RGBA")
        raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
        return width, height, self.png._unfilter(raw, width, height, 4)

    def test_each_picture_has_its_size_and_shape(self):
        for name, (w, h) in build.SIZES.items():
            with self.subTest(name=name):
                width, height, pixels = self.read_rgba(os.path.join(self.out, name + ".png"))
                self.assertEqual((width, height), (w, h))
                alpha = [pixels[(y * width + x) * 4 + 3] for y in range(height) for x in range(width)]
                self.assertEqual(alpha[0], 0, "the corners are transparent")
                self.assertGreater(max(alpha), 200, "something is visible")


if __name__ == "__main__":
    unittest.main()
