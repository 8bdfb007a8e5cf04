#!/usr/bin/env python3
"""Contact sheet of the fortune result screen for each of the five fortunes:
runs the app headless once per fortune, with that day's result already in
its settings file, opens the fortune screen from the side menu, captures the
result and lays the five captures side by side.

    python3 assets/fortune/contact_sheet.py LUMINABEL ASSET_DIR OUT.png [--scale S]
"""
import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile

DAY = "2024-08-01 08:00:00"
SCRIPT = """wait 5
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
tap UIFadeGroup/SideMenu/Panel/Buttons/Omikuji
wait 4.5
screenshot {shot} Screen Camera UI
quit
"""
# Fortune level, saying, lucky item and birthday of each column.
RESULTS = [(0, 45, 8, (1, 1)), (1, 36, 17, (4, 2)), (2, 29, 3, (6, 10)), (3, 22, 25, (8, 1)), (4, 12, 6, (12, 24))]


def capture(app, assets, folder, fortune, flavor, lucky, birthday):
    data = os.path.join(folder, f"data{fortune}")
    os.makedirs(os.path.join(data, "SaveData"), exist_ok=True)
    settings = {"LotteryDay": 20240801, "Fortune": fortune, "FlavorNo": flavor, "LuckyNo": lucky,
                "BirthMonth": birthday[0], "BirthDay": birthday[1]}
    with open(os.path.join(data, "SaveData", "settings.json"), "w", encoding="utf-8") as f:
        json.dump(settings, f)
    shot = os.path.join(folder, f"fortune{fortune}.png")
    script = os.path.join(folder, f"script{fortune}.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(SCRIPT.format(shot=shot))
    subprocess.run([app, "--headless", script, "--data-dir", data, "--clock", DAY, "--assets", assets,
                    "--trace", os.path.join(folder, f"trace{fortune}.jsonl")], check=True)
    return shot


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("app")
    ap.add_argument("assets")
    ap.add_argument("out")
    ap.add_argument("--scale", type=float, default=0.3)
    args = ap.parse_args()
    w, h = int(1080 * args.scale), int(1920 * args.scale)
    gap, label = 24, 70
    with tempfile.TemporaryDirectory(prefix="luminabel-fortune-sheet-") as folder:
        images = []
        for i, (fortune, flavor, lucky, birthday) in enumerate(RESULTS):
            shot = capture(args.app, args.assets, folder, fortune, flavor, lucky, birthday)
            with open(shot, "rb") as f:
                uri = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")
            x = gap + i * (w + gap)
            images.append(f'<text x="{x + w / 2}" y="{gap + 44}" font-family="IPAexGothic" font-size="40" '
                          f'font-weight="bold" text-anchor="middle" fill="#4b3480">★{fortune + 1}</text>'
                          f'<image href="{uri}" x="{x}" y="{gap + label}" width="{w}" height="{h}"/>')
        width, height = gap + len(RESULTS) * (w + gap), gap * 2 + label + h
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
               f'<rect width="{width}" height="{height}" fill="#f4effc"/>{"".join(images)}</svg>')
        subprocess.run(["rsvg-convert", "--format", "png", "--output", args.out], input=svg.encode("utf-8"), check=True)
    print(args.out)


if __name__ == "__main__":
    sys.exit(main())
