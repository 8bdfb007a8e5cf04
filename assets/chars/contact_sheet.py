#!/usr/bin/env python3
"""Contact sheet of the built heroines: every pose and cloth, and every face.

    python3 assets/chars/contact_sheet.py OUT_DIR SHEET.png [--scale S]

Each figure is stacked as the app stacks it (shadow, base, face, kabuse,
option) with the parts the selection tables pick, so a misplaced face or
a missing part shows up here.
"""
import argparse
import base64
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

import selection  # noqa: E402

KEYS = ["vne", "slm", "tlk", "yrn"]
NAMES = ["ヴィオネ", "セルマ", "ティルカ", "ユルネ"]
POSES = ["立ちA", "立ちB", "ポーズ2"]
CLOTHES = ["制服", "前世", "私服", "水着"]
FACIALS = ["普通", "笑顔", "大笑い", "驚き", "怒り", "悲しみ", "照れ", "ウインク", "泣き"]
FONT = "IPAexGothic"


class Sheet:
    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.cache = {}
        self.body = []

    def uri(self, sprite):
        if sprite not in self.cache:
            with open(os.path.join(self.out_dir, sprite + ".png"), "rb") as f:
                self.cache[sprite] = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")
        return self.cache[sprite]

    def stack(self, parts, x, y, w, h, view):
        vx, vy, vw, vh = view
        out = ['<svg x="%g" y="%g" width="%g" height="%g" viewBox="%g %g %g %g">' % (x, y, w, h, vx, vy, vw, vh)]
        for p in parts:
            path = os.path.join(self.out_dir, p["sprite"] + ".png")
            pw, ph = png_size(path)
            out.append('<image href="%s" x="%d" y="%d" width="%d" height="%d"/>' % (self.uri(p["sprite"]), p["x"], p["y"], pw, ph))
        out.append("</svg>")
        self.body.append("".join(out))

    def text(self, x, y, s, size=16, anchor="start", weight="normal"):
        self.body.append('<text x="%g" y="%g" font-family="%s" font-size="%g" text-anchor="%s" font-weight="%s" fill="#303040">%s</text>'
                         % (x, y, FONT, size, anchor, weight, s))

    def rect(self, x, y, w, h, fill):
        self.body.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x, y, w, h, fill))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def look_parts(t, ch, pose, cloth, facial, fo=0):
    parts = [t["shadows"][1 if pose > 1 else 0], t["bases"][pose * 4 + cloth]]
    fi = selection.face_index(ch, pose, cloth, facial, fo)
    parts.append(t["faces"][fi] if 0 <= fi < len(t["faces"]) else t["faces"][0])
    ki = selection.kabuse_index(ch, pose, cloth, facial, fo)
    if 0 <= ki < len(t["kabuses"]):
        parts.append(t["kabuses"][ki])
    oi = selection.option_index(ch, pose, cloth, facial, fo)
    if 0 <= oi < len(t["options"]):
        parts.append(t["options"][oi])
    return parts


def make(out_dir, sheet_png, scale=0.25):
    sheet = Sheet(out_dir)
    cw, chh = 640 * scale, 1280 * scale
    face_cell = 150
    margin = 20
    y = margin
    width = margin * 2 + 12 * (cw + 6)
    for ci, key in enumerate(KEYS):
        with open(os.path.join(out_dir, "Prefab", "Char", "Char_%s.json" % key), encoding="utf-8") as f:
            t = json.load(f)
        sheet.text(margin, y + 26, "%d  %s (%s)" % (ci, NAMES[ci], key), 26, weight="bold")
        y += 40
        for pose in range(3):
            for cloth in range(4):
                x = margin + (pose * 4 + cloth) * (cw + 6)
                sheet.rect(x, y, cw, chh + 26, "#eef0f6" if (pose + cloth) % 2 else "#e6e9f2")
                sheet.stack(look_parts(t, ci, pose, cloth, 0), x, y, cw, chh, (0, 0, 640, 1280))
                sheet.text(x + cw / 2, y + chh + 18, "%s / %s" % (POSES[pose], CLOTHES[cloth]), 14, "middle")
        y += chh + 40
        # every face, over the base it is used with
        rows = []
        groups = len(t["faces"]) // 9
        for g in range(groups):
            pose = 2 if g % 2 else 0
            cloth = 0
            fo = 0
            if g >= 2:
                cloth = 3 if ci == 1 else 1
                fo = 1
            rows.append(("群%d" % g, [(pose, cloth, f, fo) for f in range(9)]))
        if ci == 1:
            rows.append(("特別", [(0, 1, 6, 0), (1, 1, 6, 0)]))
        if ci == 2:
            rows.append(("特別", [(0, 1, 0, 0), (2, 1, 0, 0)]))
        for label, looks in rows:
            sheet.text(margin, y + face_cell / 2, label, 16)
            for k, (pose, cloth, facial, fo) in enumerate(looks):
                x = margin + 50 + k * (face_cell + 8)
                parts = look_parts(t, ci, pose, cloth, facial, fo)
                face = parts[2]
                pw, ph = png_size(os.path.join(out_dir, face["sprite"] + ".png"))
                cx, cy = face["x"] + pw / 2, face["y"] + min(ph, 260) / 2 + 10
                side = 250
                sheet.rect(x, y, face_cell, face_cell + 22, "#eef0f6")
                sheet.stack(parts, x, y, face_cell, face_cell, (cx - side / 2, cy - side / 2, side, side))
                sheet.text(x + face_cell / 2, y + face_cell + 16, "%d %s" % (selection.face_index(ci, pose, cloth, facial, fo),
                                                                        FACIALS[facial]), 13, "middle")
            y += face_cell + 32
        y += 20
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="100%%" height="100%%" fill="#ffffff"/>%s</svg>'
           % (width, y, "".join(sheet.body)))
    subprocess.run(["rsvg-convert", "--format", "png", "--output", sheet_png], input=svg.encode("utf-8"), check=True)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("sheet")
    ap.add_argument("--scale", type=float, default=0.25)
    a = ap.parse_args(argv)
    make(a.out_dir, a.sheet, a.scale)


if __name__ == "__main__":
    main()
