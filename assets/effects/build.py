#!/usr/bin/env python3
"""Draws the small touch effects: the ring and the twinkle that show where
the screen is pressed. SVG text rasterised with rsvg-convert, in the palette
of the UI pictures.

    python3 assets/effects/build.py OUT_DIR [--jobs N]
"""
import argparse
import hashlib
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The UI generator's PNG helper (rsvg-convert, widened to RGBA).
sys.path.insert(0, os.path.join(HERE, "..", "ui"))
import ui_png  # noqa: E402
VIOLET = "#a98bf0"
PINK = "#f5a3c8"
SKY = "#8fcdf2"

# resource path -> (width, height)
SIZES = {
    "Effect/tap_ring": (192, 192),
    "Effect/tap_star": (56, 56),
}


def n(x):
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg_doc(w, h, defs, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def ring():
    """A thin bright ring with a soft violet glow inside and out."""
    w, h = SIZES["Effect/tap_ring"]
    c = w / 2
    defs = (f'<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0.55" stop-color="{VIOLET}" stop-opacity="0"/>'
            f'<stop offset="0.78" stop-color="{PINK}" stop-opacity="0.45"/>'
            f'<stop offset="0.9" stop-color="{VIOLET}" stop-opacity="0.25"/>'
            f'<stop offset="1" stop-color="{VIOLET}" stop-opacity="0"/></radialGradient>')
    body = (f'<circle cx="{n(c)}" cy="{n(c)}" r="{n(c)}" fill="url(#glow)"/>'
            f'<circle cx="{n(c)}" cy="{n(c)}" r="{n(c * 0.76)}" fill="none" stroke="#ffffff" '
            f'stroke-width="{n(w * 0.035)}" stroke-opacity="0.95"/>')
    return svg_doc(w, h, defs, body)


def star():
    """A four-pointed twinkle, white at the heart, sky and pink at the tips."""
    w, h = SIZES["Effect/tap_star"]
    c, r = w / 2, w / 2 - 1
    k = r * 0.24
    d = (f"M{n(c)},{n(c - r)} Q{n(c + k)},{n(c - k)} {n(c + r)},{n(c)} "
         f"Q{n(c + k)},{n(c + k)} {n(c)},{n(c + r)} "
         f"Q{n(c - k)},{n(c + k)} {n(c - r)},{n(c)} "
         f"Q{n(c - k)},{n(c - k)} {n(c)},{n(c - r)}Z")
    defs = (f'<radialGradient id="tw" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#ffffff"/>'
            f'<stop offset="0.8" stop-color="{SKY}"/><stop offset="1" stop-color="{PINK}"/></radialGradient>')
    return svg_doc(w, h, defs, f'<path d="{d}" fill="url(#tw)"/>')


PICTURES = {"Effect/tap_ring": ring, "Effect/tap_star": star}


def source_hash():
    h = hashlib.sha256()
    with open(os.path.abspath(__file__), "rb") as f:
        h.update(f.read())
    with open(os.path.join(HERE, "..", "ui", "ui_png.py"), "rb") as f:
        h.update(f.read())
    return h.hexdigest()


def build(out_dir):
    stamp = source_hash()
    stamp_path = os.path.join(out_dir, "Effect", ".stamp")
    outputs = [os.path.join(out_dir, name + ".png") for name in SIZES]
    try:
        with open(stamp_path) as f:
            if f.read().strip() == stamp and all(os.path.exists(p) for p in outputs):
                return
    except OSError:
        pass
    if shutil.which("rsvg-convert") is None:
        raise RuntimeError("rsvg-convert not found (Debian package librsvg2-bin)")
    os.makedirs(os.path.join(out_dir, "Effect"), exist_ok=True)
    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    with tempfile.TemporaryDirectory(prefix="luminabel-effects-") as tmp:
        for name, draw in PICTURES.items():
            w, h = SIZES[name]
            svg_path = os.path.join(tmp, name.replace("/", "_") + ".svg")
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(draw())
            ui_png.render(svg_path, os.path.join(out_dir, name + ".png"), w, h)
    with open(stamp_path, "w") as f:
        f.write(stamp + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("--jobs", type=int, default=1)  # two small pictures: no pool
    args = ap.parse_args()
    build(args.out_dir)


if __name__ == "__main__":
    main()
