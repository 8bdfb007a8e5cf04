#!/usr/bin/env python3
"""Draws the message box's pictures: the frame (drawn nine-sliced, so one
small picture serves every size of message) and the two answer buttons.
Labels are not drawn here; the box writes them with the app's font.

    python3 assets/dialog/build.py OUT_DIR [--jobs N]
"""
import argparse
import hashlib
import importlib.util
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
UI_PNG = os.path.join(HERE, "..", "ui", "ui_png.py")

# The app's palette (assets/ui/build.py).
VIOLET_DEEP = "#7b62c9"
SHADOW = "#4b3480"

FRAME_SIZE = 192
FRAME_RADIUS = 56
FRAME_BORDER = 72        # nine-slice border on every side; the C++ template uses the same
BUTTON_W, BUTTON_H = 400, 120


def _png_helper():
    name = "luminabel_dialog_png"
    if name not in sys.modules:
        spec = importlib.util.spec_from_file_location(name, UI_PNG)
        module = importlib.util.module_from_spec(spec)
        sys.modules[name] = module
        spec.loader.exec_module(module)
    return sys.modules[name]


def svg_doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>\n{defs}\n</defs>\n{body}\n</svg>\n')


def linear(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def frame():
    """A deep violet window with a white rim and a soft inner line; the app
    lays its own alpha over the whole picture."""
    s, r = FRAME_SIZE, FRAME_RADIUS
    defs = linear("face", "#5b43a3", "#3a2870")
    body = (f'<rect x="4" y="4" width="{s - 8}" height="{s - 8}" rx="{r}" fill="url(#face)" '
            f'stroke="#ffffff" stroke-width="7"/>'
            f'<rect x="16" y="16" width="{s - 32}" height="{s - 32}" rx="{r - 12}" fill="none" '
            f'stroke="#d9cbfb" stroke-opacity="0.55" stroke-width="3"/>')
    return svg_doc(s, s, body, defs)


def button(top, bottom, rim):
    w, h = BUTTON_W, BUTTON_H
    r = (h - 16) / 2
    defs = (linear("face", top, bottom)
            + '<linearGradient id="shine" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#ffffff" stop-opacity="0.6"/>'
              '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>'
            + f'<filter id="drop" x="-10%" y="-20%" width="120%" height="150%" color-interpolation-filters="sRGB">'
              f'<feGaussianBlur in="SourceAlpha" stdDeviation="3"/><feOffset dy="4" result="b"/>'
              f'<feFlood flood-color="{SHADOW}" flood-opacity="0.4"/><feComposite in2="b" operator="in"/>'
              f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
    body = (f'<g filter="url(#drop)"><rect x="8" y="6" width="{w - 16}" height="{h - 18}" rx="{r}" '
            f'fill="url(#face)" stroke="{rim}" stroke-width="6"/></g>'
            f'<rect x="22" y="14" width="{w - 44}" height="{(h - 18) * 0.42}" rx="{r * 0.6}" fill="url(#shine)"/>')
    return svg_doc(w, h, body, defs)


def jobs_list():
    return [
        ("UI/Dialog/frame", frame(), FRAME_SIZE, FRAME_SIZE),
        ("UI/Dialog/btn_no", button("#ffffff", "#e6ddfb", VIOLET_DEEP), BUTTON_W, BUTTON_H),
        ("UI/Dialog/btn_yes", button("#f9b4d4", "#b592f2", "#ffffff"), BUTTON_W, BUTTON_H),
    ]


def source_hash():
    h = hashlib.sha256()
    for path in (os.path.join(HERE, "build.py"), UI_PNG):
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def build(out_dir):
    stamp = source_hash()
    stamp_path = os.path.join(out_dir, "UI", "Dialog", ".stamp")
    outputs = [os.path.join(out_dir, name + ".png") for name, _, _, _ in jobs_list()]
    try:
        with open(stamp_path) as f:
            if f.read().strip() == stamp and all(os.path.exists(p) for p in outputs):
                return
    except OSError:
        pass
    if shutil.which("rsvg-convert") is None:
        raise RuntimeError("rsvg-convert not found (Debian package librsvg2-bin)")
    helper = _png_helper()
    os.makedirs(os.path.dirname(stamp_path), exist_ok=True)
    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    with tempfile.TemporaryDirectory(prefix="luminabel-dialog-") as tmp:
        for name, doc, w, h in jobs_list():
            svg_path = os.path.join(tmp, name.replace("/", "_") + ".svg")
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(doc)
            helper.render(svg_path, os.path.join(out_dir, name + ".png"), w, h)
    with open(stamp_path, "w") as f:
        f.write(stamp + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("--jobs", type=int, default=1)  # three small pictures: no pool
    args = ap.parse_args()
    build(args.out_dir)


if __name__ == "__main__":
    main()
