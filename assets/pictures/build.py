#!/usr/bin/env python3
"""Draws the small figures of the picture atlas "SDAtlas/SD" (the four
heroines in two variants each and the two mascots) and the pieces of the
desktop share sheet, in the palette and style of assets/ui.

OUT_DIR/SDAtlas/.stamp holds a hash of the sources; a build whose stamp
matches and whose outputs all exist does nothing.

    python3 assets/pictures/build.py OUT_DIR [--jobs N]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

ui = generate.ui()
n, svg_doc, linear, radial = ui.n, ui.svg_doc, ui.linear, ui.radial

# One figure cell: drawn on a 320 x 420 grid, stored at 1.5 times that.
CELL_W, CELL_H = 320, 420
SCALE = 1.5
COLUMNS = 5

SKIN, SKIN_SHADE, BLUSH = "#ffe9dc", "#f6c9b4", "#ff9fb4"
NAVY, WHITE = "#2c3a6e", "#ffffff"

# Hair (light, base, shade, line), eyes (dark, base, light), scarf, style, ornament colour.
HEROINES = {
    "vne": dict(hair=("#c9a6f4", "#9d6ddc", "#6a3ca8", "#3a1f66"), eyes=("#8a3e06", "#e49a1c", "#ffe07a"),
                scarf="#d8344a", style="twintails", ornament="#1e1a26"),
    "slm": dict(hair=("#f2f7ff", "#c8d8ec", "#90a6c6", "#4a5a7c"), eyes=("#183888", "#3a7ae0", "#9ad0ff"),
                scarf="#4a8ae0", style="bob", ornament="#4a8ae0"),
    "tlk": dict(hair=("#ffd08c", "#fa9a40", "#d05e1a", "#7a3210"), eyes=("#166224", "#38ae48", "#aaf08c"),
                scarf="#f0b820", style="ponytail", ornament="#3ab04a"),
    "yrn": dict(hair=("#6c6c8c", "#363442", "#18161e", "#08080c"), eyes=("#6a0818", "#d02a3a", "#ff8a8a"),
                scarf="#9a1a3a", style="long", ornament="#d02a3a"),
}

# Atlas order is the order the app's tables use.
FIGURES = ["mini_slm", "mini_slm_01", "mini_wdq", "mini_yrn", "mini_yrn_01",
           "mini_tlk", "mini_tlk_01", "mini_vne", "mini_vne_01", "mini_zub"]


# ---------------------------------------------------------------- heroines

def back_hair(style, c, gid):
    light, base, shade, line = c
    paint = f'fill="url(#{gid})" stroke="{line}" stroke-width="4" stroke-linejoin="round"'
    if style == "twintails":
        return (f'<path d="M62,118 C10,150 8,260 30,350 C44,330 52,300 58,280 C62,320 74,340 86,352 '
                f'C84,280 96,200 92,140 Z" {paint}/>'
                f'<path d="M258,118 C310,150 312,260 290,350 C276,330 268,300 262,280 C258,320 246,340 234,352 '
                f'C236,280 224,200 228,140 Z" {paint}/>')
    if style == "bob":
        return (f'<path d="M40,170 C34,90 96,40 160,40 C224,40 286,90 280,170 C282,220 274,250 256,262 '
                f'L64,262 C46,250 38,220 40,170 Z" {paint}/>')
    if style == "ponytail":
        return (f'<path d="M236,70 C300,40 330,120 306,200 C296,240 300,270 318,300 C270,296 250,250 262,200 '
                f'C270,160 264,110 236,100 Z" {paint}/>')
    # long, straight "hime" hair down the back
    return (f'<path d="M44,150 C36,80 96,36 160,36 C224,36 284,80 276,150 L292,352 C250,368 200,366 160,360 '
            f'C120,366 70,368 28,352 Z" {paint}/>')


def front_hair(style, c, gid):
    light, base, shade, line = c
    paint = f'fill="url(#{gid})" stroke="{line}" stroke-width="4" stroke-linejoin="round"'
    if style == "bob":
        fringe = "M46,176 C40,92 100,46 160,46 C220,46 280,92 274,176 L252,150 L236,120 L214,150 L190,112 L160,146 L132,110 L106,150 L86,122 L68,156 Z"
    elif style == "ponytail":
        fringe = "M44,168 C40,86 100,44 160,44 C222,44 282,86 276,168 L262,128 L240,150 L228,104 L202,140 L180,96 L160,138 L136,98 L114,142 L96,106 L80,150 L62,126 Z"
    elif style == "long":
        fringe = "M44,172 C40,88 100,42 160,42 C220,42 280,88 276,172 L272,128 L48,128 Z"
    else:
        fringe = "M44,170 C40,88 100,42 160,42 C222,42 282,88 276,170 L258,136 L240,150 L226,108 L196,144 L170,100 L148,140 L120,104 L100,146 L84,118 L64,152 Z"
    side = (f'<path d="M46,150 C40,200 44,240 58,268 C66,240 70,210 72,170 Z" {paint}/>'
            f'<path d="M274,150 C280,200 276,240 262,268 C254,240 250,210 248,170 Z" {paint}/>')
    shine = (f'<path d="M96,84 C120,66 150,60 176,62" fill="none" stroke="{light}" stroke-width="9" '
             f'stroke-linecap="round" opacity="0.9"/>')
    return side + f'<path d="{fringe}" {paint}/>' + shine


def ornaments(style, colour):
    if style == "twintails":
        bow = lambda x, flip: (f'<g transform="translate({x},112) scale({flip},1)">'
                               f'<path d="M0,0 L-26,-16 L-22,16 Z M0,0 L26,-16 L22,16 Z" fill="{colour}" stroke="#0c0a12" stroke-width="2"/>'
                               f'<circle cx="0" cy="0" r="7" fill="#e0344a"/></g>')
        return bow(66, 1) + bow(254, -1)
    if style == "bob":
        return (f'<rect x="214" y="104" width="40" height="10" rx="5" fill="{colour}" transform="rotate(-28 234 109)"/>'
                f'<circle cx="236" cy="94" r="8" fill="#ffffff" stroke="{colour}" stroke-width="3"/>')
    if style == "ponytail":
        return f'<circle cx="250" cy="92" r="13" fill="{colour}" stroke="#ffffff" stroke-width="3"/>'
    return (f'<path d="M58,96 C100,60 220,60 262,96" fill="none" stroke="{colour}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M250,82 l22,-18 l4,26 Z M250,82 l-2,-28 l24,10 Z" fill="{colour}"/>')


def eye(cx, cy, c, wink):
    dark, base, light = c
    if wink:
        return (f'<path d="M{cx - 22},{cy + 4} Q{cx},{cy - 18} {cx + 22},{cy + 4}" fill="none" stroke="#3a2030" '
                f'stroke-width="6" stroke-linecap="round"/>')
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="22" ry="29" fill="#ffffff" stroke="#3a2030" stroke-width="4"/>'
            f'<ellipse cx="{cx}" cy="{cy + 3}" rx="17" ry="24" fill="url(#iris)"/>'
            f'<ellipse cx="{cx}" cy="{cy + 6}" rx="8" ry="11" fill="{dark}"/>'
            f'<circle cx="{cx - 7}" cy="{cy - 9}" r="7" fill="#ffffff"/>'
            f'<circle cx="{cx + 7}" cy="{cy + 12}" r="3.5" fill="#ffffff" opacity="0.85"/>'
            f'<path d="M{cx - 26},{cy - 24} Q{cx},{cy - 38} {cx + 26},{cy - 24}" fill="none" stroke="#3a2030" '
            f'stroke-width="6" stroke-linecap="round"/>')


def body(scarf, wave):
    arm_left = ('<path d="M106,290 C88,300 80,318 84,336" fill="none" stroke="#ffffff" stroke-width="20" stroke-linecap="round"/>'
                '<circle cx="84" cy="340" r="10" fill="' + SKIN + '" stroke="#c79a88" stroke-width="2"/>')
    if wave:  # right arm up, waving: drawn over the hair, see waving_arm()
        arm_right = ""
    else:
        arm_right = ('<path d="M214,290 C232,300 240,318 236,336" fill="none" stroke="#ffffff" stroke-width="20" stroke-linecap="round"/>'
                     '<circle cx="236" cy="340" r="10" fill="' + SKIN + '" stroke="#c79a88" stroke-width="2"/>')
    outline = 'stroke="#3a3050" stroke-width="3" stroke-linejoin="round"'
    return (f'<ellipse cx="160" cy="404" rx="78" ry="11" fill="#4b3480" opacity="0.18"/>'
            f'<rect x="132" y="354" width="20" height="40" rx="8" fill="{SKIN}" {outline}/>'
            f'<rect x="168" y="354" width="20" height="40" rx="8" fill="{SKIN}" {outline}/>'
            f'<rect x="130" y="374" width="24" height="22" rx="6" fill="#2a2632"/>'
            f'<rect x="166" y="374" width="24" height="22" rx="6" fill="#2a2632"/>'
            f'<ellipse cx="141" cy="398" rx="16" ry="8" fill="#6a3a24" {outline}/>'
            f'<ellipse cx="179" cy="398" rx="16" ry="8" fill="#6a3a24" {outline}/>'
            + arm_left + arm_right +
            f'<path d="M112,276 C130,266 190,266 208,276 L214,324 L106,324 Z" fill="#ffffff" {outline}/>'
            f'<path d="M106,318 L214,318 L232,362 C190,372 130,372 88,362 Z" fill="{NAVY}" {outline}/>'
            f'<path d="M128,334 L124,364 M160,334 L160,368 M192,334 L196,364" stroke="#1c2650" stroke-width="3"/>'
            f'<path d="M116,274 L160,300 L204,274 L196,294 L160,312 L124,294 Z" fill="{NAVY}" {outline}/>'
            f'<path d="M160,298 L146,318 L160,312 L174,318 Z" fill="{scarf}" stroke="#3a3050" stroke-width="2"/>')


def waving_arm():
    return ('<path d="M208,284 C240,280 268,262 282,236" fill="none" stroke="#3a3050" stroke-width="26" stroke-linecap="round"/>'
            '<path d="M208,284 C240,280 268,262 282,236" fill="none" stroke="#ffffff" stroke-width="20" stroke-linecap="round"/>'
            '<circle cx="286" cy="228" r="12" fill="' + SKIN + '" stroke="#c79a88" stroke-width="2"/>'
            '<path d="M300,206 q8,-6 12,2 M304,222 q9,-2 10,6" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')


def heroine(key, variant):
    h = HEROINES[key]
    wink = variant == 1
    defs = (linear("hair", [(0, h["hair"][0]), (0.45, h["hair"][1]), (1, h["hair"][2])])
            + linear("iris", [(0, h["eyes"][0]), (0.55, h["eyes"][1]), (1, h["eyes"][2])])
            + radial("cheek", [(0, BLUSH, 0.7), (1, BLUSH, 0)]))
    mouth = ('<path d="M146,238 Q160,256 174,238 Z" fill="#d0506a" stroke="#3a2030" stroke-width="3" stroke-linejoin="round"/>'
             if wink else '<path d="M148,240 Q160,250 172,240" fill="none" stroke="#3a2030" stroke-width="4" stroke-linecap="round"/>')
    sparkle = ui.sparkle(40, 236, 16, "#ffe58a") + ui.sparkle(40, 60, 12, "#ffffff", 0.9) if wink else ui.sparkle(282, 40, 12, "#ffffff", 0.9)
    face = (f'<path d="M56,150 C56,90 104,62 160,62 C216,62 264,90 264,150 C264,222 220,266 160,266 '
            f'C100,266 56,222 56,150 Z" fill="{SKIN}" stroke="#c79a88" stroke-width="3"/>'
            f'<ellipse cx="160" cy="268" rx="16" ry="6" fill="{SKIN_SHADE}"/>'
            + eye(114, 190, h["eyes"], False) + eye(206, 190, h["eyes"], wink)
            + '<ellipse cx="96" cy="226" rx="20" ry="11" fill="url(#cheek)"/>'
            + '<ellipse cx="224" cy="226" rx="20" ry="11" fill="url(#cheek)"/>' + mouth)
    art = (back_hair(h["style"], h["hair"], "hair") + body(h["scarf"], wink) + face
           + front_hair(h["style"], h["hair"], "hair") + ornaments(h["style"], h["ornament"])
           + (waving_arm() if wink else "") + sparkle)
    return defs, art


# ---------------------------------------------------------------- mascots

def mascot_wdq():
    """A round cream rabbit with a star on its forehead."""
    defs = (radial("fur", [(0, "#ffffff"), (0.7, "#fff4e6"), (1, "#f3dcc8")], cx=0.4, cy=0.35, r=0.7)
            + radial("cheek", [(0, BLUSH, 0.8), (1, BLUSH, 0)]))
    line = 'stroke="#8a6a5a" stroke-width="4" stroke-linejoin="round"'
    art = (f'<ellipse cx="160" cy="398" rx="92" ry="12" fill="#4b3480" opacity="0.18"/>'
           f'<path d="M110,170 C80,90 84,30 112,28 C138,28 142,100 140,168 Z" fill="url(#fur)" {line}/>'
           f'<path d="M114,150 C100,100 102,56 114,52 C126,54 128,110 128,150 Z" fill="#ffc4d6"/>'
           f'<path d="M210,170 C240,90 236,30 208,28 C182,28 178,100 180,168 Z" fill="url(#fur)" {line}/>'
           f'<path d="M206,150 C220,100 218,56 206,52 C194,54 192,110 192,150 Z" fill="#ffc4d6"/>'
           f'<ellipse cx="160" cy="280" rx="118" ry="112" fill="url(#fur)" {line}/>'
           f'<ellipse cx="112" cy="380" rx="30" ry="16" fill="url(#fur)" {line}/>'
           f'<ellipse cx="208" cy="380" rx="30" ry="16" fill="url(#fur)" {line}/>'
           + ui.sparkle(160, 200, 20, "#ffd45a", 1.0, 0.35) +
           f'<ellipse cx="122" cy="268" rx="12" ry="16" fill="#3a2030"/><circle cx="118" cy="262" r="5" fill="#ffffff"/>'
           f'<ellipse cx="198" cy="268" rx="12" ry="16" fill="#3a2030"/><circle cx="194" cy="262" r="5" fill="#ffffff"/>'
           f'<path d="M150,296 Q160,306 170,296" fill="none" stroke="#3a2030" stroke-width="4" stroke-linecap="round"/>'
           f'<ellipse cx="160" cy="290" rx="7" ry="5" fill="#f58aa8"/>'
           f'<ellipse cx="96" cy="300" rx="20" ry="11" fill="url(#cheek)"/><ellipse cx="224" cy="300" rx="20" ry="11" fill="url(#cheek)"/>'
           + ui.sparkle(272, 150, 14, "#ffffff", 0.9))
    return defs, art


def mascot_zub():
    """A little violet bat with round wings and one small fang."""
    defs = (radial("fur", [(0, "#b59af4"), (0.7, "#8a6ad8"), (1, "#6a4ab8")], cx=0.4, cy=0.35, r=0.7)
            + linear("wing", [(0, "#7b62c9"), (1, "#4b3480")])
            + radial("cheek", [(0, BLUSH, 0.8), (1, BLUSH, 0)]))
    line = 'stroke="#2e2058" stroke-width="4" stroke-linejoin="round"'
    art = (f'<ellipse cx="160" cy="398" rx="80" ry="11" fill="#4b3480" opacity="0.18"/>'
           f'<path d="M92,240 C50,200 16,210 8,250 C30,246 36,262 30,282 C50,270 64,284 62,304 C80,290 96,296 104,310 Z" fill="url(#wing)" {line}/>'
           f'<path d="M228,240 C270,200 304,210 312,250 C290,246 284,262 290,282 C270,270 256,284 258,304 C240,290 224,296 216,310 Z" fill="url(#wing)" {line}/>'
           f'<path d="M104,150 L92,80 L140,130 Z" fill="url(#fur)" {line}/>'
           f'<path d="M216,150 L228,80 L180,130 Z" fill="url(#fur)" {line}/>'
           f'<ellipse cx="160" cy="250" rx="100" ry="110" fill="url(#fur)" {line}/>'
           f'<ellipse cx="160" cy="290" rx="62" ry="56" fill="#d8cbff" opacity="0.7"/>'
           f'<ellipse cx="130" cy="366" rx="20" ry="14" fill="url(#fur)" {line}/>'
           f'<ellipse cx="190" cy="366" rx="20" ry="14" fill="url(#fur)" {line}/>'
           f'<ellipse cx="124" cy="226" rx="18" ry="22" fill="#ffffff" {line}/><ellipse cx="126" cy="230" rx="10" ry="13" fill="#3a2030"/>'
           f'<circle cx="122" cy="224" r="4" fill="#ffffff"/>'
           f'<ellipse cx="196" cy="226" rx="18" ry="22" fill="#ffffff" {line}/><ellipse cx="194" cy="230" rx="10" ry="13" fill="#3a2030"/>'
           f'<circle cx="190" cy="224" r="4" fill="#ffffff"/>'
           f'<path d="M140,266 Q160,282 180,266" fill="none" stroke="#2e2058" stroke-width="4" stroke-linecap="round"/>'
           f'<path d="M166,272 L170,286 L176,270 Z" fill="#ffffff" stroke="#2e2058" stroke-width="2"/>'
           f'<ellipse cx="100" cy="262" rx="16" ry="9" fill="url(#cheek)"/><ellipse cx="220" cy="262" rx="16" ry="9" fill="url(#cheek)"/>'
           + ui.sparkle(60, 120, 14, "#ffe58a") + ui.sparkle(270, 140, 10, "#ffffff", 0.9))
    return defs, art


def figure(name):
    if name == "mini_wdq":
        return mascot_wdq()
    if name == "mini_zub":
        return mascot_zub()
    key = name[5:8]
    return heroine(key, 1 if name.endswith("_01") else 0)


# ---------------------------------------------------------------- atlas

def atlas():
    """(svg, width, height, sheet) of the atlas: a 5 x 2 grid of figure cells."""
    cw, ch = int(CELL_W * SCALE), int(CELL_H * SCALE)
    rows = (len(FIGURES) + COLUMNS - 1) // COLUMNS
    width, height = cw * COLUMNS, ch * rows
    defs, body, sprites = [], [], []
    for i, name in enumerate(FIGURES):
        x, y = (i % COLUMNS) * cw, (i // COLUMNS) * ch
        d, art = figure(name)
        # Each figure's gradients get their own ids.
        for gid in ("hair", "iris", "cheek", "fur", "wing"):
            d = d.replace(f'id="{gid}"', f'id="{gid}{i}"')
            art = art.replace(f'url(#{gid})', f'url(#{gid}{i})')
        defs.append(d)
        body.append(f'<g transform="translate({x},{y}) scale({n(SCALE)})">{art}</g>')
        sprites.append({"name": name, "rect": [x, y, cw, ch]})
    return svg_doc(width, height, "".join(body), "".join(defs)), width, height, {"sprites": sprites}


# ---------------------------------------------------------------- share sheet

def share_panel():
    w, h = 1000, 1100
    defs = (linear("face", [(0, "#ffffff"), (1, "#f6f0ff")])
            + linear("band", [(0, "#c3aefb"), (1, "#f4b1d4")], x2=1, y2=0)
            + ui.shadow_filter("drop", blur=10, dy=8, opacity=0.35))
    body = (f'<g filter="url(#drop)"><rect x="16" y="16" width="{w - 32}" height="{h - 40}" rx="56" '
            f'fill="url(#face)" stroke="#ffffff" stroke-width="8"/></g>'
            f'<path d="M20,72 a52,52 0 0 1 52,-52 h{w - 144} a52,52 0 0 1 52,52 v60 h-{w - 40} Z" fill="url(#band)"/>'
            f'<rect x="{w / 2 - 60}" y="36" width="120" height="12" rx="6" fill="#ffffff" opacity="0.8"/>'
            + ui.sparkle(w - 90, 84, 18, "#ffffff", 0.9) + ui.sparkle(92, 90, 12, "#ffffff", 0.8))
    return svg_doc(w, h, body, defs)


def share_row(selected):
    w, h = 880, 140
    if selected:
        defs = (linear("face", [(0, "#d8cbff"), (1, "#ffd0e3")], x2=1, y2=0)
                + ui.shadow_filter("drop", blur=5, dy=4, opacity=0.3))
        body = (f'<g filter="url(#drop)"><rect x="8" y="8" width="{w - 16}" height="{h - 20}" rx="44" '
                f'fill="url(#face)" stroke="{ui.VIOLET}" stroke-width="6"/></g>')
    else:
        defs = linear("face", [(0, "#fbf8ff"), (1, "#f1ebff")])
        body = (f'<rect x="8" y="8" width="{w - 16}" height="{h - 20}" rx="44" fill="url(#face)" '
                f'stroke="#e2d8fb" stroke-width="4"/>')
    return svg_doc(w, h, body, defs)


def share_icon(kind):
    s = 96
    c = ui.VIOLET_DEEP
    stroke = f'fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"'
    if kind == "copy":
        glyph = (f'<rect x="30" y="18" width="46" height="56" rx="8" {stroke}/>'
                 f'<rect x="18" y="30" width="46" height="56" rx="8" fill="#ffffff" stroke="{c}" stroke-width="8"/>')
    elif kind == "open":
        glyph = (f'<rect x="14" y="22" width="68" height="54" rx="10" {stroke}/>'
                 f'<path d="M22,68 L40,46 L54,60 L64,50 L76,68" {stroke}/><circle cx="64" cy="36" r="6" fill="{c}"/>')
    elif kind == "save":
        glyph = (f'<path d="M48,14 L48,60 M30,44 L48,62 L66,44" {stroke}/>'
                 f'<path d="M16,62 L16,80 L80,80 L80,62" {stroke}/>')
    else:
        glyph = f'<path d="M26,26 L70,70 M70,26 L26,70" {stroke}/>'
    return svg_doc(s, s, f'<circle cx="48" cy="48" r="46" fill="#ffffff" opacity="0.85"/>{glyph}')


# ---------------------------------------------------------------- build

def pictures():
    """(resource path, svg, width, height) of every single picture."""
    out = [("UI/Share/panel", share_panel(), 1000, 1100),
           ("UI/Share/row", share_row(False), 880, 140),
           ("UI/Share/row_selected", share_row(True), 880, 140)]
    for kind in ("copy", "open", "save", "cancel"):
        out.append((f"UI/Share/icon_{kind}", share_icon(kind), 96, 96))
    return out


def build(out_dir, jobs):
    doc, width, height, sheet = atlas()
    generate.render(out_dir, "SDAtlas", [("SDAtlas/SD", doc, width, height)] + pictures(), jobs,
                    texts={"SDAtlas/SD.sheet.json": json.dumps(sheet, indent=1)})


if __name__ == "__main__":
    generate.main(__doc__, build)
