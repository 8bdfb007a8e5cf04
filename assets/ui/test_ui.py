"""Checks the generated pictures: present, PNG, RGBA 8-bit, the stated size,
and backgrounds that are real pictures rather than a flat fill.

    LUMINABEL_ASSETS=OUT_DIR python3 -m unittest assets/ui/test_ui.py
"""
import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_png  # noqa: E402

PNG_MAGIC = b"\x89PNG\r\n\x1a\n"

SIZES = {
    "UI/title": (1080, 1920),
    "UI/Clock/icon_sound": (96, 96),
    "UI/Clock/icon_alarm": (96, 96),
    "UI/Clock/icon_sound_off": (96, 96),
    "UI/Clock/icon_alarm_off": (96, 96),
    "UI/white": (8, 8),
    "UI/touch_guard": (8, 8),
    "UI/SideMenu/tab": (120, 240),
    "UI/SideMenu/btn_camera": (200, 200),
    "UI/SideMenu/btn_omikuji": (200, 200),
    "UI/SideMenu/btn_settings": (200, 200),
    "UI/btn_switch_photo": (180, 180),
    "UI/btn_switch_clock": (180, 180),
    "UI/btn_share": (180, 180),
    "icon/luminabel": (256, 256),
}
for _i in range(4):
    SIZES[f"BG/bg_{_i:02d}"] = (1080, 1920)
    SIZES[f"BG/thumb_{_i:02d}"] = (270, 480)


def read_png(path):
    """Returns (width, height, bit depth, colour type, raw scanlines)."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_MAGIC):
        raise ValueError("not a PNG")
    pos, header, idat = 8, None, []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", header[:10])
    return width, height, depth, colour, zlib.decompress(b"".join(idat))


def unfiltered_rows(width, height, raw, bpp=4):
    # The generator's own PNG filter code undoes the filters; the rows are what the test reads.
    pixels = ui_png._unfilter(raw, width, height, bpp)
    stride = width * bpp
    for y in range(height):
        yield pixels[y * stride:(y + 1) * stride]


class GeneratedPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = os.environ.get("LUMINABEL_ASSETS")
        if not cls.root:
            raise unittest.SkipTest("set LUMINABEL_ASSETS to the asset output folder")

    def path(self, name):
        return os.path.join(self.root, name + ".png")

    def test_every_picture_is_an_rgba_png_of_its_size(self):
        for name, size in SIZES.items():
            with self.subTest(name=name):
                width, height, depth, colour, _ = read_png(self.path(name))
                self.assertEqual((width, height), size)
                self.assertEqual((depth, colour), (8, 6), "expected 8-bit RGBA")

    def test_backgrounds_are_opaque_pictures_not_flat_fills(self):
        for name in [n for n in SIZES if n.startswith("BG/")]:
            with self.subTest(name=name):
                width, height, _, _, raw = read_png(self.path(name))
                colours = set()
                alphas = set()
                step = max(1, height // 60)
                for y, line in enumerate(unfiltered_rows(width, height, raw)):
                    if y % step:
                        continue
                    for x in range(0, width, max(1, width // 40)):
                        colours.add(bytes(line[x * 4:x * 4 + 3]))
                        alphas.add(line[x * 4 + 3])
                self.assertGreater(len(colours), 50, "looks like a flat colour")
                self.assertEqual(alphas, {255})

    def test_white_is_opaque_white_and_touch_guard_is_clear(self):
        cases = [("UI/white", bytes([255, 255, 255, 255])), ("UI/touch_guard", None)]
        for name, pixel in cases:
            with self.subTest(name=name):
                width, height, _, _, raw = read_png(self.path(name))
                for line in unfiltered_rows(width, height, raw):
                    for x in range(width):
                        px = bytes(line[x * 4:x * 4 + 4])
                        if pixel is None:
                            self.assertEqual(px[3], 0)
                        else:
                            self.assertEqual(px, pixel)

    def test_clock_icons_are_white_glyphs_on_transparency(self):
        # The app tints them with the clock colour, so they must carry no hue.
        for name in [n for n in SIZES if n.startswith("UI/Clock/")]:
            with self.subTest(name=name):
                width, height, _, _, raw = read_png(self.path(name))
                seen_clear = seen_ink = False
                for line in unfiltered_rows(width, height, raw):
                    for x in range(width):
                        r, g, b, a = line[x * 4:x * 4 + 4]
                        if a == 0:
                            seen_clear = True
                        elif a == 255:
                            seen_ink = True
                            self.assertEqual((r, g, b), (255, 255, 255))
                self.assertTrue(seen_clear and seen_ink)

    def test_desktop_icon_svg_is_copied(self):
        with open(os.path.join(self.root, "icon", "luminabel.svg"), encoding="utf-8") as f:
            self.assertIn("<svg", f.read())


if __name__ == "__main__":
    unittest.main()
