#!/usr/bin/python3
"""Crops of the places whose layout the eye catches first, to compare one
build with another (run it once per build, headless, 1080 x 1920):

  - the message boxes: the one-time alarm notice over the clock settings, the
    photo-reset box under its row, the character confirmation, keeping a
    camera picture;
  - the character and face tiles of the customisation panels;
  - camera mode with its finger hint and caution, for a finger and a mouse.

  bench/layout_crops.py [--app build/luminabel] [--out DIR]

Needs Debian's /usr/bin/python3 and nothing else.
"""
import argparse
import os
import shutil
import subprocess
import tempfile

from frame_crops import OPEN_SETTINGS, crop, read_png, write_png

CAMERA = """wait 5
{pointer}
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.3
tap UIFadeGroup/SideMenu/Panel/Buttons/Camera
wait 3
screenshot {out}/camera_{name}.png
"""
RUNS = {
    "notice": OPEN_SETTINGS + """tap SettingMenu/TopPanel/Frame/ClockTab
wait 0.5
tap SettingMenu/TopPanel/Frame/ClockPage/Alarm/Switch
wait 1
screenshot {out}/notice.png
""",
    "reset": OPEN_SETTINGS + """tap SettingMenu/TopPanel/Frame/AppTab
wait 0.5
tap SettingMenu/TopPanel/Frame/AppPage/PhotoResetBtn
wait 1
screenshot {out}/reset.png
""",
    "tiles": OPEN_SETTINGS + """tap SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn
wait 1
screenshot {out}/chara.png
tap SettingMenu/CharaPanel/Sheet/Next
wait 1
tap SettingMenu/ClothPanel/Sheet/Next
wait 1
tap SettingMenu/PosePanel/Sheet/Next
wait 1
screenshot {out}/face.png
tap SettingMenu/FacePanel/Sheet/Next
wait 1
screenshot {out}/confirm.png
""",
    "touch": CAMERA.replace("{pointer}", ""),  # headless runs start with a finger
    "mouse": CAMERA.replace("{pointer}", "pointer mouse"),
    "keep": CAMERA.replace("{pointer}", "") + """tap ShotButton
wait 0.5
tap SaveButton
wait 0.5
screenshot {out}/keep.png
""",
}

# name, picture, x, y, width, height (picture pixels)
CROPS = [
    ("notice_box", "notice.png", 40, 1080, 1000, 600),
    ("reset_box", "reset.png", 40, 1100, 1000, 650),
    ("confirm_box", "confirm.png", 0, 1150, 1080, 500),
    ("keep_box", "keep.png", 0, 700, 1080, 550),
    ("chara_tiles", "chara.png", 40, 1250, 1000, 560),
    ("face_tiles", "face.png", 40, 1250, 1000, 560),
    ("camera_touch", "camera_touch.png", 0, 180, 1080, 1740),
    ("camera_mouse", "camera_mouse.png", 0, 180, 1080, 1740),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--app", default=os.path.join(here, "..", "build", "luminabel"))
    ap.add_argument("--out", default="layout_crops")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="luminabel-layout-")
    try:
        for name, script in RUNS.items():
            path = os.path.join(work, name + ".txt")
            with open(path, "w") as f:
                f.write(script.replace("{name}", name).format(out=work))
            # Each run from a fresh data folder: the notice shows only once.
            run = subprocess.run([args.app, "--headless", path, "--data-dir", os.path.join(work, "data-" + name),
                                  "--clock", "2024-03-18 06:30:00", "--trace", os.path.join(work, name + ".trace")],
                                 timeout=120, stderr=subprocess.PIPE, text=True)
            if run.returncode:  # an older build may lack a command (pointer)
                print(f"{name}: not run: {run.stderr.strip()}")
        for name, source, x, y, w, h in CROPS:
            if not os.path.exists(os.path.join(work, source)):
                continue
            picture = read_png(os.path.join(work, source))
            write_png(os.path.join(out, name + ".png"), *crop(picture, x, y, w, h, zoom=1))
            shutil.copy(os.path.join(work, source), os.path.join(out, source))
            print(f"{name}: {source} at {x},{y} {w}x{h}")
        print(f"crops in {out}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
