#!/usr/bin/env python3
"""Draws the alarm notification icons as SVG text and rasterises them with
rsvg-convert: "small_icon" (a bell), "large_icon" and one "large_icon_<p>"
per character, a round badge in her colour with her initial and a bell.

OUT_DIR/Notification/.stamp holds a hash of the sources; a build whose stamp
matches and whose outputs all exist does nothing.

    python3 assets/notify/build.py OUT_DIR [--jobs N]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

FONT = "IPAexGothic"
FOLDER = "Notification"
SIZE = 256

# The palette of the app (assets/ui): violet, pink, sky, and a mint for Yurne.
CHARACTERS = [
    ("vne", "ヴ", "#a98bf0", "#7b62c9"),
    ("slm", "セ", "#f5a3c8", "#d9709f"),
    ("tlk", "テ", "#8fcdf2", "#5a9fd6"),
    ("yrn", "ユ", "#9fe3c6", "#5fb894"),
]


def bell(cx, cy, s, fill):
    """A bell of height about 2s centred on (cx, cy)."""
    return (f'<path d="M {cx - s * 0.78} {cy + s * 0.55} Q {cx - s * 0.62} {cy + s * 0.3} {cx - s * 0.62} {cy - s * 0.1} '
            f'Q {cx - s * 0.62} {cy - s * 0.78} {cx} {cy - s * 0.82} Q {cx + s * 0.62} {cy - s * 0.78} '
            f'{cx + s * 0.62} {cy - s * 0.1} Q {cx + s * 0.62} {cy + s * 0.3} {cx + s * 0.78} {cy + s * 0.55} Z" '
            f'fill="{fill}"/>'
            f'<circle cx="{cx}" cy="{cy + s * 0.72}" r="{s * 0.16}" fill="{fill}"/>'
            f'<circle cx="{cx}" cy="{cy - s * 0.9}" r="{s * 0.1}" fill="{fill}"/>')


def svg(body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">'
            f'<defs>{defs}</defs>{body}</svg>\n')


def badge(light, deep, initial):
    defs = (f'<linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="1" stop-color="{deep}"/></linearGradient>')
    body = (f'<circle cx="128" cy="128" r="120" fill="url(#g)" stroke="#ffffff" stroke-width="10"/>'
            f'<circle cx="128" cy="128" r="120" fill="#ffffff" opacity="0.12"/>')
    if initial:
        body += (f'<text x="128" y="150" font-family="{FONT}" font-size="132" font-weight="bold" fill="#ffffff" '
                 f'text-anchor="middle" stroke="{deep}" stroke-width="4" paint-order="stroke">{initial}</text>')
        body += f'<circle cx="196" cy="196" r="44" fill="#ffffff"/>' + bell(196, 194, 30, deep)
    else:
        body += bell(128, 124, 76, "#ffffff")
    return svg(body, defs)


def pictures():
    out = [("small_icon", svg(bell(128, 124, 96, "#ffffff"))), ("large_icon", badge("#a98bf0", "#f5a3c8", ""))]
    out += [(f"large_icon_{p}", badge(light, deep, initial)) for p, initial, light, deep in CHARACTERS]
    return [(f"{FOLDER}/{name}", doc, SIZE, SIZE) for name, doc in out]


def build(out_dir, jobs):
    generate.render(out_dir, FOLDER, pictures(), jobs)


if __name__ == "__main__":
    generate.main(__doc__, build)
