"""Checks the message box pictures: present, 8-bit RGBA PNG of the stated
size, and a frame whose corners are transparent and middle opaque (the box
is drawn nine-sliced from it).

    LUMINABEL_ASSETS=OUT_DIR python3 -m unittest assets/controls/test_dialog.py
"""
import importlib.util
import os
import struct
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("luminabel_dialog_test_png", os.path.join(HERE, "..", "ui", "ui_png.py"))
ui_png = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ui_png)

SIZES = {
    "UI/Dialog/frame": (192, 192),
    "UI/Dialog/btn_no": (400, 120),
    "UI/Dialog/btn_yes": (400, 120),
}


def read_rgba(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data.startswith(ui_png.PNG_MAGIC), path
    header, idat = None, b""
    for kind, body in ui_png._chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour = header
    pixels = ui_png._unfilter(zlib.decompress(idat), width, height, 4) if colour == 6 else None
    return width, height, depth, colour, pixels


class DialogPictures(unittest.TestCase):
    def setUp(self):
        self.root = os.environ.get("LUMINABEL_ASSETS")
        if not self.root or not os.path.isdir(os.path.join(self.root, "UI", "Dialog")):
            self.skipTest("assets not built")

    def test_sizes_and_format(self):
        for name, size in SIZES.items():
            with self.subTest(name):
                w, h, depth, colour, _ = read_rgba(os.path.join(self.root, name + ".png"))
                self.assertEqual((w, h), size)
                self.assertEqual((depth, colour), (8, 6))

    def test_frame_has_round_corners_and_a_solid_middle(self):
        w, h, _, _, px = read_rgba(os.path.join(self.root, "UI/Dialog/frame.png"))
        alpha = lambda x, y: px[(y * w + x) * 4 + 3]
        self.assertEqual(alpha(0, 0), 0)
        self.assertEqual(alpha(w - 1, h - 1), 0)
        self.assertEqual(alpha(w // 2, h // 2), 255)


if __name__ == "__main__":
    unittest.main()
