#!/usr/bin/env python3
"""Draws the small touch effects: the ring and the twinkle that show where
the screen is pressed. SVG text rasterised with rsvg-convert, in the palette
of the UI pictures.

    python3 assets/effects/build.py OUT_DIR [--jobs N]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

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


def build(out_dir, jobs):
    generate.render(out_dir, "Effect", [(name, draw(), *SIZES[name]) for name, draw in PICTURES.items()], jobs)


if __name__ == "__main__":
    generate.main(__doc__, build)
