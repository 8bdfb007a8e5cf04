#!/usr/bin/env python3
"""Draws the app's controls: the message box (its frame, drawn nine-sliced,
and the two answer buttons), the toggles (switch track and knob, check
boxes and marks, round and square), the picker popups (box, number field,
up and down buttons) and the volume sliders. Labels are written by the app.

    python3 assets/controls/build.py OUT_DIR [--jobs N]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

# The app's palette (assets/ui/build.py).
VIOLET = "#a98bf0"
VIOLET_DEEP = "#7b62c9"
PINK = "#f5a3c8"
SHADOW = "#4b3480"
LINE = "#d9cbfb"

FRAME_SIZE = 192
FRAME_RADIUS = 56
FRAME_BORDER = 72  # the message box frame's nine-slice border; the dialog template uses the same
BUTTON_W, BUTTON_H = 400, 120
PANEL_SIZE = 192
PANEL_BORDER = 72  # nine-slice border on every side; the scene uses the same


def svg_doc(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>\n{defs}\n</defs>\n{body}\n</svg>\n')


def linear(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def drop(fid="drop", blur=3, dy=3, opacity=0.35):
    return (f'<filter id="{fid}" x="-20%" y="-20%" width="140%" height="150%" color-interpolation-filters="sRGB">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/><feOffset dy="{dy}" result="b"/>'
            f'<feFlood flood-color="{SHADOW}" flood-opacity="{opacity}"/><feComposite in2="b" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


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


def shade():
    """What the message box lays under its text, inside the frame's rim: the
    app tints it dark and translucent, so what shows through is dimmed."""
    s, r = FRAME_SIZE, FRAME_RADIUS
    return svg_doc(s, s, f'<rect x="8" y="8" width="{s - 16}" height="{s - 16}" rx="{r - 4}" fill="#ffffff"/>')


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


def panel():
    """The picker's box: a light card with a violet rim."""
    s = PANEL_SIZE
    defs = linear("face", "#ffffff", "#efe8ff")
    body = (f'<rect x="5" y="5" width="{s - 10}" height="{s - 10}" rx="52" fill="url(#face)" '
            f'stroke="{VIOLET_DEEP}" stroke-width="6"/>'
            f'<rect x="17" y="17" width="{s - 34}" height="{s - 34}" rx="40" fill="none" '
            f'stroke="{LINE}" stroke-width="3"/>')
    return svg_doc(s, s, body, defs)


def number_field(w=240, h=150):
    body = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="28" fill="#ffffff" '
            f'stroke="{VIOLET}" stroke-width="5"/>'
            f'<rect x="14" y="{h - 22}" width="{w - 28}" height="6" rx="3" fill="{LINE}"/>')
    return svg_doc(w, h, body)


def arrow_button(up, w=180, h=96):
    defs = linear("face", "#c9b6fb", VIOLET_DEEP) + drop()
    cx, cy = w / 2, h / 2 - 4
    d = 16 if up else -16
    chevron = f'M{cx - 26},{cy + d * 0.7} L{cx},{cy - d * 0.9} L{cx + 26},{cy + d * 0.7}'
    body = (f'<g filter="url(#drop)"><rect x="8" y="6" width="{w - 16}" height="{h - 18}" rx="30" '
            f'fill="url(#face)" stroke="#ffffff" stroke-width="5"/></g>'
            f'<path d="{chevron}" fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')
    return svg_doc(w, h, body, defs)


def switch_track(on, w=200, h=96):
    top, bottom = ("#ffc1dd", PINK) if on else ("#d6eefb", "#a7d7f0")
    defs = linear("face", top, bottom)
    body = (f'<rect x="5" y="5" width="{w - 10}" height="{h - 10}" rx="{(h - 10) / 2}" fill="url(#face)" '
            f'stroke="#ffffff" stroke-width="6"/>'
            f'<rect x="14" y="12" width="{w - 28}" height="{(h - 10) * 0.35}" rx="14" fill="#ffffff" opacity="0.35"/>')
    return svg_doc(w, h, body, defs)


def knob(size=84):
    """White; the switch tints it with its on or off colour."""
    r = size / 2 - 6
    defs = drop(blur=2.5, dy=2, opacity=0.35)
    body = (f'<g filter="url(#drop)"><circle cx="{size / 2}" cy="{size / 2 - 1}" r="{r}" fill="#ffffff"/></g>'
            f'<circle cx="{size / 2}" cy="{size / 2 - 1}" r="{r - 9}" fill="#ffffff" stroke="#000000" '
            f'stroke-opacity="0.08" stroke-width="3"/>')
    return svg_doc(size, size, body, defs)


def check_base(round_, size=88):
    shape = (f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2 - 6}"' if round_
             else f'<rect x="6" y="6" width="{size - 12}" height="{size - 12}" rx="18"')
    return svg_doc(size, size, f'{shape} fill="#ffffff" stroke="{VIOLET_DEEP}" stroke-width="6"/>')


def check_fill(round_, size=88):
    """The part that fills in when checked: a pink disc or a pink square with a tick."""
    if round_:
        body = (f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2 - 18}" fill="{PINK}"/>'
                f'<circle cx="{size / 2 - 8}" cy="{size / 2 - 8}" r="7" fill="#ffffff" opacity="0.7"/>')
    else:
        body = (f'<rect x="12" y="12" width="{size - 24}" height="{size - 24}" rx="12" fill="{PINK}"/>'
                f'<path d="M{size * 0.28},{size * 0.52} L{size * 0.44},{size * 0.68} L{size * 0.74},{size * 0.34}" '
                f'fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg_doc(size, size, body)


def slider_bar(fill, w=560, h=32):
    top, bottom = ("#ffc1dd", PINK) if fill else ("#efe8ff", LINE)
    defs = linear("face", top, bottom)
    rim = "#ffffff" if fill else VIOLET
    body = (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{(h - 6) / 2}" fill="url(#face)" '
            f'stroke="{rim}" stroke-width="3"/>')
    return svg_doc(w, h, body, defs)


def jobs_list():
    return [
        ("UI/Dialog/frame", frame(), FRAME_SIZE, FRAME_SIZE),
        ("UI/Dialog/shade", shade(), FRAME_SIZE, FRAME_SIZE),
        ("UI/Dialog/btn_no", button("#ffffff", "#e6ddfb", VIOLET_DEEP), BUTTON_W, BUTTON_H),
        ("UI/Dialog/btn_yes", button("#f9b4d4", "#b592f2", "#ffffff"), BUTTON_W, BUTTON_H),
        ("UI/Controls/panel", panel(), PANEL_SIZE, PANEL_SIZE),
        ("UI/Controls/number_field", number_field(), 240, 150),
        ("UI/Controls/btn_up", arrow_button(True), 180, 96),
        ("UI/Controls/btn_down", arrow_button(False), 180, 96),
        ("UI/Controls/switch_on", switch_track(True), 200, 96),
        ("UI/Controls/switch_off", switch_track(False), 200, 96),
        ("UI/Controls/switch_knob", knob(), 84, 84),
        ("UI/Controls/check_circle", check_base(True), 88, 88),
        ("UI/Controls/check_circle_fill", check_fill(True), 88, 88),
        ("UI/Controls/check_square", check_base(False), 88, 88),
        ("UI/Controls/check_square_fill", check_fill(False), 88, 88),
        ("UI/Controls/slider_track", slider_bar(False), 560, 32),
        ("UI/Controls/slider_fill", slider_bar(True), 560, 32),
    ]


def build(out_dir, jobs):
    generate.render(out_dir, "UI/Controls", jobs_list(), jobs)


if __name__ == "__main__":
    generate.main(__doc__, build)
