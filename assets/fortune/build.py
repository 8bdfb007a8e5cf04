#!/usr/bin/env python3
"""Draws the pictures of the fortune screen: the three mood backgrounds, the
cat mascot in three moods, the drawing scene, the result card, the stars,
the two corner buttons and the sheet of the twelve zodiac signs
("UI/Omikuji/fortune_sign", in sign order from Aries), in the palette and
style of assets/ui. The pictures with words have an English twin at en/PATH.

OUT_DIR/UI/Omikuji/.stamp holds a hash of the sources; a build whose stamp
matches and whose outputs all exist does nothing.

    python3 assets/fortune/build.py OUT_DIR [--jobs N]
"""
import colorsys
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

ui = generate.ui()
n, svg_doc, linear, radial, sparkle, text = ui.n, ui.svg_doc, ui.linear, ui.radial, ui.sparkle, ui.text

W, H = 1080, 1920
OUT = "UI/Omikuji"
SIGN = 230  # one zodiac picture
SIGN_KANA = ["おひつじ", "おうし", "ふたご", "かに", "しし", "おとめ", "てんびん", "さそり", "いて", "やぎ", "みずがめ", "うお"]
# The same signs for the English pictures (en/PATH), which the app shows when it speaks English.
SIGN_ENGLISH = ["Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio", "Sagittarius", "Capricorn",
                "Aquarius", "Pisces"]

# Star patterns after the constellations, on a 0..1 grid, and which stars the lines join.
CONSTELLATIONS = [
    ([(0.15, 0.55), (0.45, 0.4), (0.7, 0.45), (0.85, 0.6)], [(0, 1), (1, 2), (2, 3)]),
    ([(0.1, 0.3), (0.35, 0.45), (0.5, 0.55), (0.65, 0.45), (0.9, 0.3), (0.5, 0.8)], [(0, 1), (1, 2), (2, 3), (3, 4), (2, 5)]),
    ([(0.3, 0.15), (0.3, 0.5), (0.3, 0.85), (0.7, 0.15), (0.7, 0.5), (0.7, 0.85)], [(0, 1), (1, 2), (3, 4), (4, 5), (1, 4)]),
    ([(0.5, 0.2), (0.5, 0.5), (0.2, 0.8), (0.8, 0.75)], [(0, 1), (1, 2), (1, 3)]),
    ([(0.75, 0.2), (0.6, 0.15), (0.5, 0.3), (0.55, 0.5), (0.3, 0.6), (0.15, 0.8), (0.55, 0.8)], [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (3, 6)]),
    ([(0.2, 0.2), (0.35, 0.4), (0.5, 0.5), (0.7, 0.45), (0.85, 0.3), (0.45, 0.8), (0.7, 0.8)], [(0, 1), (1, 2), (2, 3), (3, 4), (2, 5), (3, 6)]),
    ([(0.15, 0.7), (0.5, 0.7), (0.85, 0.7), (0.5, 0.3)], [(0, 1), (1, 2), (0, 3), (2, 3)]),
    ([(0.15, 0.2), (0.3, 0.3), (0.4, 0.5), (0.45, 0.7), (0.6, 0.85), (0.8, 0.8), (0.85, 0.6)], [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 6)]),
    ([(0.2, 0.8), (0.45, 0.55), (0.7, 0.3), (0.85, 0.15), (0.55, 0.2), (0.8, 0.45)], [(0, 1), (1, 2), (2, 3), (2, 4), (2, 5)]),
    ([(0.15, 0.3), (0.5, 0.25), (0.85, 0.3), (0.65, 0.7), (0.4, 0.75)], [(0, 1), (1, 2), (2, 3), (3, 4), (4, 0)]),
    ([(0.1, 0.35), (0.3, 0.25), (0.5, 0.4), (0.7, 0.3), (0.9, 0.4), (0.4, 0.75)], [(0, 1), (1, 2), (2, 3), (3, 4), (2, 5)]),
    ([(0.1, 0.2), (0.3, 0.4), (0.5, 0.7), (0.7, 0.5), (0.9, 0.3), (0.5, 0.9)], [(0, 1), (1, 2), (2, 3), (3, 4), (2, 5)]),
]


# ---------------------------------------------------------------- backgrounds

def background(mood):
    rng = random.Random({"joy": 11, "normal": 12, "sad": 13}[mood])
    if mood == "joy":
        top, mid, bottom = "#ffd38a", "#ffb3cf", "#d9a8ff"
    elif mood == "sad":
        top, mid, bottom = "#6f7fae", "#8c9bc6", "#b7c2e0"
    else:
        top, mid, bottom = "#b9a4f6", "#e6b8e6", "#ffd4e4"
    vig_defs, vig_body = ui.vignette()
    defs = (linear("sky", [(0, top), (0.55, mid), (1, bottom)])
            + radial("glow", [(0, "#ffffff", 0.55), (1, "#ffffff", 0)], cx=0.5, cy=0.42, r=0.55)
            + vig_defs)
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>', f'<rect width="{W}" height="{H}" fill="url(#glow)"/>']
    if mood == "joy":
        for i in range(24):  # rays from behind the card
            a = i * math.pi / 12
            x1, y1 = W / 2 + math.cos(a) * 2000, 820 + math.sin(a) * 2000
            x2, y2 = W / 2 + math.cos(a + 0.09) * 2000, 820 + math.sin(a + 0.09) * 2000
            body.append(f'<path d="M{W / 2},820 L{n(x1)},{n(y1)} L{n(x2)},{n(y2)} Z" fill="#ffffff" opacity="0.13"/>')
        for _ in range(70):  # confetti
            x, y = rng.uniform(0, W), rng.uniform(0, H)
            c = rng.choice(["#ffffff", "#ffe27a", "#ff8fb8", "#a98bf0", "#8fcdf2"])
            body.append(f'<rect x="{n(x)}" y="{n(y)}" width="{n(rng.uniform(10, 22))}" height="{n(rng.uniform(6, 12))}" '
                        f'rx="3" fill="{c}" opacity="0.85" transform="rotate({n(rng.uniform(0, 180))} {n(x)} {n(y)})"/>')
    elif mood == "sad":
        for _ in range(90):  # soft rain
            x, y = rng.uniform(0, W), rng.uniform(0, H)
            ln = rng.uniform(30, 70)
            body.append(f'<line x1="{n(x)}" y1="{n(y)}" x2="{n(x - ln * 0.25)}" y2="{n(y + ln)}" stroke="#e6ecff" '
                        f'stroke-width="4" stroke-linecap="round" opacity="{n(rng.uniform(0.25, 0.55))}"/>')
    for _ in range(40 if mood != "sad" else 12):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        body.append(sparkle(x, y, rng.uniform(8, 22), "#ffffff", rng.uniform(0.5, 0.95)))
    # A row of soft clouds along the bottom.
    for i in range(7):
        cx = i * 190 - 40 + rng.uniform(-20, 20)
        r = rng.uniform(110, 160)
        body.append(f'<circle cx="{n(cx)}" cy="{n(H + 30 - r * 0.4)}" r="{n(r)}" fill="#ffffff" opacity="0.55"/>')
    body.append(vig_body)
    return svg_doc(W, H, "".join(body), defs)


# ---------------------------------------------------------------- cat

def cat(mood):
    fur = "#fff8f2" if mood != "sad" else "#eef0fa"
    line = "#7a5a6a"
    defs = (radial("fur", [(0, "#ffffff"), (0.75, fur), (1, "#f0d8cc" if mood != "sad" else "#cfd6ee")], cx=0.4, cy=0.35, r=0.75)
            + radial("cheek", [(0, ui.PINK, 0.8), (1, ui.PINK, 0)]))
    stroke = f'stroke="{line}" stroke-width="5" stroke-linejoin="round"'
    ears = (f'<path d="M88,120 L80,40 L150,92 Z" fill="url(#fur)" {stroke}/><path d="M96,104 L92,62 L130,90 Z" fill="#ffb6cc"/>'
            f'<path d="M252,120 L260,40 L190,92 Z" fill="url(#fur)" {stroke}/><path d="M244,104 L248,62 L210,90 Z" fill="#ffb6cc"/>')
    if mood == "sad":
        ears = (f'<path d="M84,130 L40,86 L132,96 Z" fill="url(#fur)" {stroke}/>'
                f'<path d="M256,130 L300,86 L208,96 Z" fill="url(#fur)" {stroke}/>')
    body = (f'<ellipse cx="170" cy="318" rx="110" ry="14" fill="#4b3480" opacity="0.18"/>'
            f'<ellipse cx="170" cy="250" rx="104" ry="72" fill="url(#fur)" {stroke}/>'
            f'<path d="M262,260 C310,250 320,200 300,180" fill="none" stroke="{line}" stroke-width="18" stroke-linecap="round"/>'
            f'<path d="M262,260 C310,250 320,200 300,180" fill="none" stroke="{fur}" stroke-width="10" stroke-linecap="round"/>'
            + ears +
            f'<ellipse cx="170" cy="160" rx="112" ry="94" fill="url(#fur)" {stroke}/>'
            f'<path d="M150,74 q20,-18 40,0" fill="none" stroke="#f5a35a" stroke-width="10" stroke-linecap="round"/>'
            f'<ellipse cx="118" cy="196" rx="22" ry="12" fill="url(#cheek)"/><ellipse cx="222" cy="196" rx="22" ry="12" fill="url(#cheek)"/>'
            f'<path d="M162,188 L178,188 L170,198 Z" fill="#f58aa8"/>')
    if mood == "joy":
        face = (f'<path d="M110,168 Q126,144 142,168" fill="none" stroke="#3a2030" stroke-width="7" stroke-linecap="round"/>'
                f'<path d="M198,168 Q214,144 230,168" fill="none" stroke="#3a2030" stroke-width="7" stroke-linecap="round"/>'
                f'<path d="M146,202 Q170,236 194,202 Z" fill="#e0506a" stroke="#3a2030" stroke-width="4" stroke-linejoin="round"/>'
                # a paw raised to beckon luck
                f'<ellipse cx="76" cy="210" rx="30" ry="34" fill="url(#fur)" {stroke}/>'
                + sparkle(40, 70, 22, "#ffe27a") + sparkle(300, 60, 16, "#ffffff") + sparkle(306, 130, 10, "#ffe27a"))
    elif mood == "sad":
        face = (f'<path d="M108,160 Q126,172 144,158" fill="none" stroke="#3a2030" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M196,158 Q214,172 232,160" fill="none" stroke="#3a2030" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M150,216 Q170,202 190,216" fill="none" stroke="#3a2030" stroke-width="5" stroke-linecap="round"/>'
                f'<path d="M236,176 q10,22 0,30 q-10,-8 0,-30 Z" fill="#9ad0ff" stroke="#5a8ac8" stroke-width="2"/>')
    else:
        face = (f'<ellipse cx="126" cy="162" rx="12" ry="16" fill="#3a2030"/><circle cx="122" cy="156" r="5" fill="#ffffff"/>'
                f'<ellipse cx="214" cy="162" rx="12" ry="16" fill="#3a2030"/><circle cx="210" cy="156" r="5" fill="#ffffff"/>'
                f'<path d="M152,204 Q161,214 170,204 Q179,214 188,204" fill="none" stroke="#3a2030" stroke-width="5" stroke-linecap="round"/>'
                + sparkle(300, 70, 14, "#ffffff"))
    whiskers = "".join(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{line}" stroke-width="3" stroke-linecap="round"/>'
                       for x1, y1, x2, y2 in [(96, 190, 52, 182), (96, 202, 54, 206), (244, 190, 288, 182), (244, 202, 286, 206)])
    return svg_doc(340, 340, body + face + whiskers, defs)


# ---------------------------------------------------------------- drawing scene, card, stars

def box_label(word):
    """The word down the box's label: kana one under another, or a Latin word in capitals letter by letter."""
    if word.isascii():
        letters = word.upper()
        step = min(92, 392 / len(letters))
        size = step * 0.9
        top = 364 + (412 - step * len(letters)) / 2 + step * 0.8
        return "".join(text(410, top + i * step, ch, size, "#ffffff", extra='font-weight="bold"')
                       for i, ch in enumerate(letters))
    return "".join(text(410, 446 + i * 92, ch, 84, "#ffffff", extra='font-weight="bold"') for i, ch in enumerate(word))


def unsei(word="おみくじ"):
    w, h = 820, 920
    defs = (linear("wood", [(0, "#f7d9a8"), (1, "#d9a86a")], x2=1, y2=0)
            + linear("label", [(0, "#ff7a9a"), (1, "#e0406a")])
            + radial("halo", [(0, "#ffffff", 0.9), (0.6, "#ffffff", 0.3), (1, "#ffffff", 0)])
            + ui.shadow_filter("drop", blur=12, dy=10, opacity=0.35))
    line = 'stroke="#8a5a3a" stroke-width="8" stroke-linejoin="round"'
    body = (f'<circle cx="{w / 2}" cy="420" r="400" fill="url(#halo)"/>'
            # the stick drawn out of the box
            f'<g transform="rotate(12 {w / 2} 200)"><rect x="{w / 2 - 22}" y="60" width="44" height="300" rx="14" fill="#fff3dc" {line}/>'
            f'<rect x="{w / 2 - 22}" y="60" width="44" height="60" rx="14" fill="#e0406a"/></g>'
            f'<g filter="url(#drop)"><path d="M230,260 L590,260 L640,330 L640,800 L180,800 L180,330 Z" fill="url(#wood)" {line}/></g>'
            f'<path d="M180,330 L640,330" {line}/>'
            f'<rect x="330" y="364" width="160" height="412" rx="18" fill="url(#label)" stroke="#ffffff" stroke-width="8"/>'
            + box_label(word)
            + sparkle(140, 180, 40, "#ffe27a") + sparkle(700, 140, 30, "#ffffff") + sparkle(720, 600, 24, "#ffe27a")
            + sparkle(100, 620, 20, "#ffffff"))
    return svg_doc(w, h, body, defs)


def card():
    w, h = 960, 900
    defs = (linear("face", [(0, "#ffffff"), (1, "#fbf5ff")])
            + linear("rim", [(0, ui.VIOLET), (1, ui.PINK)], x2=1, y2=1)
            + ui.shadow_filter("drop", blur=12, dy=10, opacity=0.3))
    body = (f'<g filter="url(#drop)"><rect x="20" y="20" width="{w - 40}" height="{h - 44}" rx="60" fill="url(#face)" '
            f'stroke="url(#rim)" stroke-width="12"/></g>'
            f'<rect x="44" y="44" width="{w - 88}" height="{h - 92}" rx="44" fill="none" stroke="#efe6ff" stroke-width="4"/>'
            f'<line x1="120" y1="330" x2="{w - 120}" y2="330" stroke="#eadcff" stroke-width="5" stroke-dasharray="2 16" '
            f'stroke-linecap="round"/>'
            f'<line x1="120" y1="640" x2="{w - 120}" y2="640" stroke="#eadcff" stroke-width="5" stroke-dasharray="2 16" '
            f'stroke-linecap="round"/>'
            + sparkle(80, 80, 22, "#ffd45a") + sparkle(w - 80, h - 84, 18, ui.PINK))
    return svg_doc(w, h, body, defs)


def star_path(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return "M" + " L".join(f"{n(x)},{n(y)}" for x, y in pts) + " Z"


def star(filled):
    s = 136
    if filled:
        defs = (linear("gold", [(0, "#fff3a8"), (0.5, "#ffd45a"), (1, "#f5a623")])
                + ui.shadow_filter("drop", blur=4, dy=4, opacity=0.35))
        body = (f'<g filter="url(#drop)"><path d="{star_path(68, 72, 60, 26)}" fill="url(#gold)" stroke="#ffffff" '
                f'stroke-width="7" stroke-linejoin="round"/></g>'
                f'<path d="M46,52 Q56,40 68,38" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.8"/>')
    else:
        defs = ""
        body = (f'<path d="{star_path(68, 72, 60, 26)}" fill="#ffffff" fill-opacity="0.35" stroke="#ffffff" '
                f'stroke-width="6" stroke-opacity="0.7" stroke-linejoin="round"/>')
    return svg_doc(s, s, body, defs)


def wipe():
    """A white disc with a soft rim: the wipe grows it over the whole screen."""
    defs = radial("disc", [(0, "#ffffff", 1), (0.7, "#ffffff", 1), (1, "#ffffff", 0)])
    return svg_doc(128, 128, '<circle cx="64" cy="64" r="64" fill="url(#disc)"/>', defs)


def glyph_back(colour, accent):
    return (f'<path d="M18,-30 L-20,0 L18,30" fill="none" stroke="{colour}" stroke-width="14" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


# ---------------------------------------------------------------- zodiac sheet

def sign_label_size(name):
    """Kana as they always were; a Latin name no wider than the badge's lower chord."""
    if name.isascii():
        return min(30, 140 / (0.58 * len(name)))
    return 30 if len(name) < 4 else 26


def sign_sheet(names=SIGN_KANA):
    cols = 4
    rows = 3
    width, height = SIGN * cols, SIGN * rows
    defs, body, sprites = [], [], []
    for i, name in enumerate(names):
        x, y = (i % cols) * SIGN, (i // cols) * SIGN
        r, g, b = colorsys.hls_to_rgb((0.72 + i / 12) % 1.0, 0.72, 0.75)
        light = "#%02x%02x%02x" % (int(r * 255), int(g * 255), int(b * 255))
        r, g, b = colorsys.hls_to_rgb((0.72 + i / 12) % 1.0, 0.5, 0.55)
        deep = "#%02x%02x%02x" % (int(r * 255), int(g * 255), int(b * 255))
        defs.append(radial(f"badge{i}", [(0, "#ffffff"), (0.45, light), (1, deep)], cx=0.4, cy=0.3, r=0.8))
        stars, links = CONSTELLATIONS[i]
        box = 120
        ox, oy = x + (SIGN - box) / 2, y + 34
        pts = [(ox + sx * box, oy + sy * box) for sx, sy in stars]
        lines = "".join(f'<line x1="{n(pts[a][0])}" y1="{n(pts[a][1])}" x2="{n(pts[b][0])}" y2="{n(pts[b][1])}" '
                        f'stroke="#ffffff" stroke-width="4" stroke-opacity="0.85" stroke-linecap="round"/>' for a, b in links)
        dots = "".join(sparkle(px, py, 13 if k == 0 else 9, "#ffffff") for k, (px, py) in enumerate(pts))
        body.append(f'<circle cx="{x + SIGN / 2}" cy="{y + SIGN / 2}" r="{SIGN / 2 - 8}" fill="url(#badge{i})" '
                    f'stroke="#ffffff" stroke-width="8"/>' + lines + dots
                    + text(x + SIGN / 2, y + SIGN - 36, name, sign_label_size(name), "#ffffff",
                           stroke=deep, stroke_w=6, extra='font-weight="bold"'))
        sprites.append({"name": f"fortune_sign_{i:02d}", "rect": [x, y, SIGN, SIGN]})
    return svg_doc(width, height, "".join(body), "".join(defs)), width, height, {"sprites": sprites}


# ---------------------------------------------------------------- build

def pictures():
    out = []
    for mood in ("joy", "normal", "sad"):
        out.append((f"{OUT}/bg_{mood}", background(mood), W, H))
        out.append((f"{OUT}/cat_{mood}", cat(mood), 340, 340))
    out.append((f"{OUT}/unsei", unsei(), 820, 920))
    out.append((f"en/{OUT}/unsei", unsei("Fortune"), 820, 920))
    out.append((f"{OUT}/panel", card(), 960, 900))
    out.append((f"{OUT}/wipe", wipe(), 128, 128))
    out.append((f"{OUT}/star", star(True), 136, 136))
    out.append((f"{OUT}/star_empty", star(False), 136, 136))
    out += ui.round_button_jobs(f"{OUT}/btn_back", 170, glyph_back, "もどる", "#d8cbff", "#a48ae8")
    out += ui.round_button_jobs(f"{OUT}/btn_share", 170, ui.glyph_share, "シェア", "#c7f0ec", "#8cbcf0")
    doc, w, h, _ = sign_sheet()
    out.append((f"{OUT}/fortune_sign", doc, w, h))
    doc, w, h, _ = sign_sheet(SIGN_ENGLISH)
    out.append((f"en/{OUT}/fortune_sign", doc, w, h))
    return out


def build(out_dir, jobs):
    _, _, _, sheet = sign_sheet()
    sheet_json = json.dumps(sheet, indent=1)
    generate.render(out_dir, OUT, pictures(), jobs,
                    texts={f"{OUT}/fortune_sign.sheet.json": sheet_json, f"en/{OUT}/fortune_sign.sheet.json": sheet_json})


if __name__ == "__main__":
    generate.main(__doc__, build)
