"""Checks the side menu and settings frame pictures: every one present, an
8-bit RGBA PNG of the size the scene lays it out with, and not empty.

    LUMINABEL_ASSETS=OUT_DIR python3 -m unittest assets/menu/test_menu.py
"""
import importlib.util
import os
import struct
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def _generator():
    spec = importlib.util.spec_from_file_location("luminabel_menu_build", os.path.join(HERE, "build.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class MenuPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = os.environ.get("LUMINABEL_ASSETS")
        if not cls.out:
            raise unittest.SkipTest("LUMINABEL_ASSETS is not set")
        cls.gen = _generator()

    def test_each_picture_is_rgba_of_its_layout_size_and_draws_something(self):
        for name, _, width, height in self.gen.jobs_list():
            with self.subTest(name=name):
                with open(os.path.join(self.out, name + ".png"), "rb") as f:
                    data = f.read()
                self.assertTrue(data.startswith(b"\x89PNG\r\n\x1a\n"))
                w, h, depth, colour = struct.unpack(">IIBB", data[16:26])
                self.assertEqual((w, h, depth, colour), (width, height, 8, 6))
                idat = b"".join(self._chunks(data, b"IDAT"))
                # A fully transparent picture compresses to almost nothing.
                self.assertGreater(len(set(zlib.decompress(idat))), 8)

    @staticmethod
    def _chunks(data, kind):
        pos = 8
        while pos < len(data):
            (length,) = struct.unpack(">I", data[pos:pos + 4])
            if data[pos + 4:pos + 8] == kind:
                yield data[pos + 8:pos + 8 + length]
            pos += 12 + length


if __name__ == "__main__":
    unittest.main()
