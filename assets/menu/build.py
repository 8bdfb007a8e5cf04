#!/usr/bin/env python3
"""Draws the side menu and the settings frame: the sliding panel and its tab,
the frame and sheet of the settings panels, their buttons, row icons and
tiles, and the blurred backgrounds behind the character preview.
Shares the palette, the SVG helpers and the rasteriser of assets/ui.

OUT_DIR/UI/Setting/.stamp holds a hash of the sources; a build whose stamp
matches and whose outputs all exist does nothing.

    python3 assets/menu/build.py OUT_DIR [--jobs N]
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

ui = generate.ui()
png = generate.png
n, svg_doc, linear = ui.n, ui.svg_doc, ui.linear
shadow_filter, sparkle = ui.shadow_filter, ui.sparkle
VIOLET, PINK = ui.VIOLET, ui.PINK

# Sizes the scene lays out with (reference pixels).
SIDE_PANEL = (250, 780)
TAB = (120, 240)
FRAME = (1000, 1700)
SHEET = (1040, 800)
PILL = (400, 128)
NAV = (320, 128)
ROW = (860, 150)
ICON = (110, 110)
BOKE = (540, 960)


def rounded(x, y, w, h, r, **attrs):
    extra = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in attrs.items())
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" rx="{n(r)}" {extra}/>'


# ---------------------------------------------------------------- side menu

def side_panel():
    """The backing of the three side-menu buttons; flush with the right edge."""
    w, h = SIDE_PANEL
    defs = (linear("face", [(0, "#fbf8ff", 0.94), (1, "#f6ecfb", 0.94)])
            + linear("edge", [(0, "#c7b2fb"), (1, "#f4b1d4")])
            + shadow_filter("drop", blur=8, dy=4, opacity=0.3))
    # Rounded on the left only: the right side runs past the picture's edge.
    body = (f'<g filter="url(#drop)">'
            + rounded(14, 14, w + 60, h - 28, 56, fill="url(#face)", stroke="url(#edge)", stroke_width=8)
            + '</g>'
            + rounded(34, 34, w + 40, 64, 30, fill="#ffffff", opacity="0.5")
            + sparkle(52, h - 56, 14, PINK, 0.8) + sparkle(80, h - 40, 8, VIOLET, 0.7))
    return svg_doc(w, h, body, defs)


def side_tab():
    """The tab without its arrow; the arrow is its own picture so that it can turn."""
    w, h = TAB
    defs = (linear("face", [(0, "#c3aefb"), (1, "#f4b1d4")])
            + shadow_filter("drop", blur=5, dy=4, opacity=0.35))
    body = (f'<g filter="url(#drop)">'
            + rounded(12, 12, w - 24, h - 28, 40, fill="url(#face)", stroke="#ffffff", stroke_width=7)
            + '</g>'
            + rounded(24, 24, w - 48, 70, 28, fill="#ffffff", opacity="0.25")
            + "".join(f'<circle cx="60" cy="{y}" r="4" fill="#ffffff" opacity="0.7"/>' for y in (180, 194)))
    return svg_doc(w, h, body, defs)


def tab_arrow():
    """A chevron pointing left (the way the menu opens); turned half round when open."""
    return svg_doc(64, 64, '<path d="M40,12 L18,32 L40,52" fill="none" stroke="#ffffff" stroke-width="12" '
                           'stroke-linecap="round" stroke-linejoin="round"/>')


# ---------------------------------------------------------------- settings frame

def _card(w, h, header_h, radius, sparkles):
    defs = (linear("face", [(0, "#fffdff"), (1, "#f7f1fd")])
            + linear("edge", [(0, "#c7b2fb"), (1, "#f4b1d4")])
            + linear("band", [(0, "#b69cf6"), (0.55, "#cfa4ec"), (1, "#f2a9cf")], 0, 0, 1, 0)
            + shadow_filter("drop", blur=10, dy=8, opacity=0.35)
            + f'<clipPath id="inside">{rounded(16, 16, w - 32, h - 40, radius)}</clipPath>')
    band = (f'<g clip-path="url(#inside)">'
            f'<rect x="0" y="0" width="{w}" height="{header_h}" fill="url(#band)"/>'
            f'<path d="M0,{header_h} Q{n(w / 2)},{header_h + 26} {w},{header_h}" fill="url(#band)"/>'
            f'<rect x="0" y="0" width="{w}" height="{n(header_h * 0.42)}" fill="#ffffff" opacity="0.16"/>'
            + "".join(sparkle(x, y, r, "#ffffff", o) for x, y, r, o in sparkles)
            + '</g>')
    body = (f'<g filter="url(#drop)">'
            + rounded(16, 16, w - 32, h - 40, radius, fill="url(#face)", stroke="url(#edge)", stroke_width=8)
            + '</g>' + band
            + rounded(16, 16, w - 32, h - 40, radius, fill="none", stroke="#ffffff", stroke_width=4, opacity="0.9"))
    return svg_doc(w, h, body, defs)


def frame():
    """The top panel's card: a header band for the title over a pale body."""
    w, h = FRAME
    return _card(w, h, 170, 60, [(90, 60, 18, 0.9), (130, 110, 10, 0.7), (w - 100, 70, 22, 0.9),
                                 (w - 150, 120, 11, 0.7), (w - 60, 130, 8, 0.6)])


def sheet():
    """The choice panels' card: the lower part of the screen, the preview above it."""
    w, h = SHEET
    return _card(w, h, 130, 56, [(80, 50, 16, 0.9), (w - 90, 56, 18, 0.9), (w - 140, 96, 9, 0.7)])


def pill(w, h, top, bottom, glyph=None, glyph_side=None):
    r = (h - 24) / 2
    defs = (linear("face", [(0, top), (1, bottom)])
            + shadow_filter("drop", blur=5, dy=5, opacity=0.35))
    body = (f'<g filter="url(#drop)">'
            + rounded(10, 8, w - 20, h - 24, r, fill="url(#face)", stroke="#ffffff", stroke_width=6)
            + '</g>'
            + rounded(24, 16, w - 48, (h - 24) * 0.42, r * 0.8, fill="#ffffff", opacity="0.28"))
    if glyph:
        cx = 58 if glyph_side == "left" else w - 58
        body += f'<g transform="translate({n(cx)},{n(8 + (h - 24) / 2)})">{glyph}</g>'
    return svg_doc(w, h, body, defs)


def chevron(direction):
    d = "M-8,-16 L8,0 L-8,16" if direction == "right" else "M8,-16 L-8,0 L8,16"
    return (f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def row():
    """A settings row: a pale bar with a chevron; the app writes its label and puts an icon on it."""
    w, h = ROW
    defs = (linear("face", [(0, "#ffffff"), (1, "#f3ebfd")])
            + linear("edge", [(0, "#d9c9fb"), (1, "#f6c4de")], 0, 0, 1, 0)
            + shadow_filter("drop", blur=4, dy=4, opacity=0.22))
    body = (f'<g filter="url(#drop)">'
            + rounded(8, 8, w - 16, h - 22, 40, fill="url(#face)", stroke="url(#edge)", stroke_width=5)
            + '</g>'
            + f'<g transform="translate({w - 64},{n((h - 14) / 2)})">'
            + chevron("right").replace("#ffffff", VIOLET) + '</g>')
    return svg_doc(w, h, body, defs)


def icon(glyph, top, bottom):
    w, h = ICON
    c = w / 2
    defs = (linear("face", [(0, top), (1, bottom)])
            + shadow_filter("ink", blur=2, dy=2, opacity=0.3))
    body = (f'<circle cx="{n(c)}" cy="{n(c)}" r="{n(c - 6)}" fill="url(#face)" stroke="#ffffff" stroke-width="5"/>'
            f'<g filter="url(#ink)"><g transform="translate({n(c)},{n(c)}) scale(0.62)">{glyph}</g></g>')
    return svg_doc(w, h, body, defs)


def glyph_person(colour, accent):
    return (f'<circle cx="0" cy="-18" r="20" fill="{colour}"/>'
            f'<path d="M-36,40 C-36,8 -18,2 0,2 C18,2 36,8 36,40Z" fill="{colour}"/>'
            + sparkle(30, -32, 10, accent))


def glyph_trash(colour, accent):
    return (f'<rect x="-30" y="-24" width="60" height="62" rx="8" fill="{colour}"/>'
            f'<rect x="-40" y="-36" width="80" height="10" rx="5" fill="{colour}"/>'
            f'<rect x="-12" y="-46" width="24" height="12" rx="4" fill="{colour}"/>'
            + "".join(f'<rect x="{x}" y="-14" width="7" height="42" rx="3.5" fill="{accent}" opacity="0.7"/>'
                      for x in (-18, -3.5, 11)))


def tile():
    """A tile's card, nine-sliced (corners of 40 pixels) to any tile size."""
    defs = (linear("face", [(0, "#ffffff"), (1, "#f1e8fc")])
            + shadow_filter("drop", blur=4, dy=4, opacity=0.25))
    body = (f'<g filter="url(#drop)">' + rounded(8, 6, 104, 104, 26, fill="url(#face)", stroke="#e2d4fb", stroke_width=4)
            + '</g>')
    return svg_doc(120, 120, body, defs)


def tile_select():
    """The highlight around the chosen tile, nine-sliced (corners of 44 pixels); the app blinks it."""
    defs = linear("ring", [(0, "#ffd36e"), (0.5, "#ff9fcb"), (1, "#b995ff")], 0, 0, 1, 1)
    body = (rounded(6, 6, 108, 108, 30, fill="none", stroke="#ffffff", stroke_width=14, opacity="0.85")
            + rounded(6, 6, 108, 108, 30, fill="none", stroke="url(#ring)", stroke_width=8)
            + sparkle(22, 22, 14, "#ffffff") + sparkle(98, 98, 10, "#ffffff", 0.9))
    return svg_doc(120, 120, body, defs)


def boke(scene):
    """A background softly out of focus, behind the character preview; drawn small, shown stretched."""
    defs, body = scene()
    defs += ui.blur_filter("soft", 26)
    body = (f'<g filter="url(#soft)">{body}</g>'
            f'<rect width="{ui.SCREEN_W}" height="{ui.SCREEN_H}" fill="#ffffff" opacity="0.12"/>')
    return svg_doc(BOKE[0], BOKE[1], body, defs, view=(ui.SCREEN_W, ui.SCREEN_H))


def make_opaque(path):
    """The blur fades a picture's edges towards transparency; their colours are
    right, so the picture is made opaque again (an 8-bit RGBA PNG in place)."""
    with open(path, "rb") as f:
        data = f.read()
    header = b"".join(body for kind, body in png._chunks(data) if kind == b"IHDR")
    idat = b"".join(body for kind, body in png._chunks(data) if kind == b"IDAT")
    width, height = struct.unpack(">II", header[:8])
    pixels = png._unfilter(zlib.decompress(idat), width, height, 4)
    pixels[3::4] = b"\xff" * (width * height)
    body = zlib.compress(png._filter_up(pixels, width, height, 4), 9)
    out = (png.PNG_MAGIC + png._chunk(b"IHDR", header) + png._chunk(b"IDAT", body) + png._chunk(b"IEND", b""))
    with open(path + ".tmp", "wb") as f:
        f.write(out)
    os.replace(path + ".tmp", path)


def render(svg_path, png_path, width, height):
    png.render(svg_path, png_path, width, height)
    if os.path.basename(png_path).startswith("boke_"):
        make_opaque(png_path)


def jobs_list():
    """(resource path, svg text, width, height) for every picture."""
    return [
        ("UI/SideMenu/panel", side_panel(), *SIDE_PANEL),
        ("UI/SideMenu/tab_base", side_tab(), *TAB),
        ("UI/SideMenu/tab_arrow", tab_arrow(), 64, 64),
        ("UI/Setting/frame", frame(), *FRAME),
        ("UI/Setting/sheet", sheet(), *SHEET),
        ("UI/Setting/btn_close", pill(*PILL, "#c8b3fb", "#a48ae8"), *PILL),
        ("UI/Setting/btn_next", pill(*NAV, "#ffc4dd", "#f08fbd", chevron("right"), "right"), *NAV),
        ("UI/Setting/btn_back", pill(*NAV, "#d6ccf7", "#a99be0", chevron("left"), "left"), *NAV),
        ("UI/Setting/row", row(), *ROW),
        ("UI/Setting/icon_chara", icon(glyph_person("#ffffff", "#fff2a8"), "#ffc4dd", "#f08fbd"), *ICON),
        ("UI/Setting/icon_bg", icon(ui.glyph_picture("#ffffff", "#8fb8f0"), "#bfe3fb", "#8fb8f0"), *ICON),
        ("UI/Setting/icon_photo_reset", icon(glyph_trash("#ffffff", "#a48ae8"), "#d8cbff", "#a48ae8"), *ICON),
        ("UI/Setting/tile", tile(), 120, 120),
        ("UI/Setting/tile_select", tile_select(), 120, 120),
    ] + [(f"BG/boke_{i:02d}", boke(scene), *BOKE) for i, scene in enumerate(ui.BACKGROUNDS)]


def build(out_dir, jobs):
    generate.render(out_dir, "UI/Setting", jobs_list(), jobs, convert=render)


if __name__ == "__main__":
    generate.main(__doc__, build)
