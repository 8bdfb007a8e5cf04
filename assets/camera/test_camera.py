"""Checks the camera screen's pictures: present, RGBA PNG of the stated size,
transparent at a corner and visible somewhere.

    LUMINABEL_ASSETS=OUT_DIR python3 -m unittest assets/camera/test_camera.py
"""
import os
import struct
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
import ui_png  # noqa: E402

SIZES = {
    "UI/Camera/btn_shot": (220, 220),
    "UI/Camera/btn_rotate": (160, 160),
    "UI/Camera/btn_back": (160, 160),
    "UI/Camera/btn_share": (160, 160),
    "UI/Camera/btn_save": (160, 160),
    "UI/Camera/check": (160, 160),
    "UI/Camera/logo": (520, 150),
    "UI/Camera/yubi": (180, 240),
    "UI/Camera/yajirushi": (360, 120),
}


class CameraPictures(unittest.TestCase):
    def setUp(self):
        self.out = os.environ.get("LUMINABEL_ASSETS")
        if not self.out:
            self.skipTest("LUMINABEL_ASSETS is not set")

    def test_each_picture_has_its_size_and_shape(self):
        for name, (w, h) in SIZES.items():
            with self.subTest(name=name):
                with open(os.path.join(self.out, name + ".png"), "rb") as f:
                    data = f.read()
                self.assertTrue(data.startswith(ui_png.PNG_MAGIC))
                chunks = list(ui_png._chunks(data))
                width, height, depth, colour = struct.unpack(">IIBB", dict(chunks)[b"IHDR"][:10])
                self.assertEqual((width, height, depth, colour), (w, h, 8, 6))
                raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
                pixels = ui_png._unfilter(raw, width, height, 4)
                alpha = pixels[3::4]
                self.assertEqual(alpha[0], 0, "the corner is transparent")
                self.assertGreater(max(alpha), 200, "something is visible")


if __name__ == "__main__":
    unittest.main()
