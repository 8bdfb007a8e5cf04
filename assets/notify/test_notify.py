"""The notification icons exist, are square PNGs and differ per character."""
import os
import struct
import unittest

ASSETS = os.environ.get("LUMINABEL_ASSETS", os.path.join(os.path.dirname(__file__), "..", "..", "build", "assets"))
NAMES = ["small_icon", "large_icon", "large_icon_vne", "large_icon_slm", "large_icon_tlk", "large_icon_yrn"]


class NotificationIcons(unittest.TestCase):
    def test_every_icon_is_a_square_png(self):
        for name in NAMES:
            with open(os.path.join(ASSETS, "Notification", name + ".png"), "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n", name)
            width, height = struct.unpack(">II", head[16:24])
            self.assertEqual((width, height), (256, 256), name)

    def test_each_character_has_her_own(self):
        contents = set()
        for name in NAMES[2:]:
            with open(os.path.join(ASSETS, "Notification", name + ".png"), "rb") as f:
                contents.add(f.read())
        self.assertEqual(len(contents), 4)


if __name__ == "__main__":
    unittest.main()
