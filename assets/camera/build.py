#!/usr/bin/env python3
"""Draws the camera screen's pictures: the shutter, rotate and back buttons,
the check mark and logo of a taken picture, and the finger and arrow of the
drag hint. SVG text in the style of the UI pictures (their helpers are
reused), rasterised with rsvg-convert.

    python3 assets/camera/build.py OUT_DIR [--jobs N]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

ui = generate.ui()
n = ui.n


def glyph_rotate(colour, accent):
    """Two curved arrows chasing each other round."""
    arc = ('<path d="M-34,-6 A34,34 0 0 1 26,-22" fill="none" stroke="{c}" stroke-width="11" stroke-linecap="round"/>'
           '<path d="M16,-36 L38,-22 L14,-8Z" fill="{c}" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>')
    one = arc.format(c=colour)
    return f'<g>{one}</g><g transform="rotate(180)">{one}</g><circle r="7" fill="{accent}"/>'


def glyph_back(colour, accent):
    return (f'<path d="M34,0 L-22,0" stroke="{colour}" stroke-width="13" stroke-linecap="round"/>'
            f'<path d="M-4,-28 L-34,0 L-4,28" fill="none" stroke="{colour}" stroke-width="13" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def check_mark():
    size = 160
    c = size / 2
    defs = (ui.linear("face", [(0, "#b8f0d8"), (1, "#6fcf9f")])
            + ui.shadow_filter("drop", blur=4, dy=3, opacity=0.35))
    body = (f'<g filter="url(#drop)"><circle cx="{n(c)}" cy="{n(c)}" r="{n(c - 12)}" fill="url(#face)" '
            f'stroke="#ffffff" stroke-width="7"/>'
            f'<path d="M{n(c - 34)},{n(c + 2)} L{n(c - 8)},{n(c + 28)} L{n(c + 38)},{n(c - 26)}" fill="none" '
            f'stroke="#ffffff" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/></g>')
    return ui.svg_doc(size, size, body, defs)


def logo():
    w, h = 520, 150
    defs = (ui.linear("ink", [(0, ui.PINK), (1, ui.VIOLET_DEEP)], x2=1, y2=0)
            + ui.shadow_filter("drop", blur=3, dy=3, opacity=0.4))
    body = (f'<g filter="url(#drop)">'
            + ui.text(w / 2, 98, "ルミナベル", 84, "url(#ink)", stroke="#ffffff", stroke_w=12,
                      extra='font-weight="bold"')
            + ui.sparkle(44, 40, 20) + ui.sparkle(w - 40, 112, 16, fill=ui.SKY)
            + ui.text(w / 2, 138, "Luminabel", 26, "#ffffff", stroke=ui.VIOLET_DEEP, stroke_w=5)
            + '</g>')
    return ui.svg_doc(w, h, body, defs)


def finger():
    """A hand pointing up with its index finger, drawn about the fingertip's base."""
    w, h = 180, 240
    skin, line = "#fff3ea", ui.VIOLET_DEEP
    defs = ui.shadow_filter("drop", blur=4, dy=4, opacity=0.35)
    body = (f'<g filter="url(#drop)" stroke="{line}" stroke-width="6" stroke-linejoin="round" fill="{skin}">'
            '<rect x="70" y="14" width="40" height="120" rx="20"/>'  # the index finger
            '<path d="M44,118 C44,98 72,96 72,118 L72,128 C72,106 100,104 100,126 L100,134 C100,112 128,112 '
            '128,134 L128,140 C128,122 152,124 152,144 L152,176 C152,214 128,232 96,232 L84,232 '
            'C54,232 34,212 34,182 L34,150 C34,138 44,130 44,118Z"/>'
            '<path d="M34,168 C20,150 16,130 30,124 C40,120 48,132 52,146" fill="' + skin + '"/>'
            '</g>'
            f'<path d="M80,30 Q90,24 100,30" fill="none" stroke="{ui.PINK}" stroke-width="5" stroke-linecap="round"/>')
    return ui.svg_doc(w, h, body, defs)


def arrow():
    """A double-headed arrow: drag to either side."""
    w, h = 360, 120
    defs = (ui.linear("fill", [(0, ui.SKY), (0.5, "#ffffff"), (1, ui.PINK)], x2=1, y2=0)
            + ui.shadow_filter("drop", blur=4, dy=3, opacity=0.35))
    c = h / 2
    d = (f"M16,{n(c)} L70,{n(c - 44)} L70,{n(c - 18)} L290,{n(c - 18)} L290,{n(c - 44)} L344,{n(c)} "
         f"L290,{n(c + 44)} L290,{n(c + 18)} L70,{n(c + 18)} L70,{n(c + 44)}Z")
    body = (f'<g filter="url(#drop)"><path d="{d}" fill="url(#fill)" stroke="#ffffff" stroke-width="7" '
            'stroke-linejoin="round"/></g>')
    return ui.svg_doc(w, h, body, defs)


def pictures():
    """(resource path, svg, width, height) of every picture."""
    return [
        *ui.round_button_jobs("UI/Camera/btn_shot", 220, ui.glyph_camera, "さつえい", "#ffd6e8", "#f191bd"),
        *ui.round_button_jobs("UI/Camera/btn_rotate", 160, glyph_rotate, "かいてん", "#c9e6ff", "#8fb8f0"),
        *ui.round_button_jobs("UI/Camera/btn_back", 160, glyph_back, "もどる", "#d8cbff", "#a48ae8"),
        *ui.round_button_jobs("UI/Camera/btn_share", 160, ui.glyph_share, "シェア", "#c7f0ec", "#8cbcf0"),
        *ui.round_button_jobs("UI/Camera/btn_save", 160, ui.glyph_picture, "はいけい", "#ffe3b8", "#f0a86e"),
        ("UI/Camera/check", check_mark(), 160, 160),
        ("UI/Camera/logo", logo(), 520, 150),
        ("UI/Camera/yubi", finger(), 180, 240),
        ("UI/Camera/yajirushi", arrow(), 360, 120),
    ]


def build(out_dir, jobs):
    generate.render(out_dir, "UI/Camera", pictures(), jobs)


if __name__ == "__main__":
    generate.main(__doc__, build)
