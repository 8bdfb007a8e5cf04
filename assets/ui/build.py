#!/usr/bin/env python3
"""Draws the app's pictures (backgrounds, title, clock icons, buttons, app
icon) as SVG text and rasterises them with rsvg-convert.

Everything is drawn from code with a fixed seed, so the same sources give
the same bytes. OUT_DIR/UI/.stamp holds a hash of the sources; a build whose
stamp matches and whose outputs all exist does nothing.

    python3 assets/ui/build.py OUT_DIR [--jobs N]
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import generate  # noqa: E402

FONT = "IPAexGothic"
SCREEN_W, SCREEN_H = 1080, 1920
THUMB_W, THUMB_H = 270, 480

# Shared palette: soft violet, pink and sky with white outlines.
VIOLET = "#a98bf0"
VIOLET_DEEP = "#7b62c9"
PINK = "#f5a3c8"
SKY = "#8fcdf2"
SHADOW = "#4b3480"


# ---------------------------------------------------------------- SVG helpers

def n(x):
    """Fixed number formatting keeps the SVG text (and so the PNG) stable."""
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{n(x)},{n(y)}" for x, y in points)


def svg_doc(w, h, body, defs="", view=None):
    vw, vh = view or (w, h)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {vw} {vh}">\n<defs>\n{defs}\n</defs>\n{body}\n</svg>\n')


def stops(colours):
    out = []
    for item in colours:
        offset, colour = item[0], item[1]
        opacity = item[2] if len(item) > 2 else 1
        out.append(f'<stop offset="{n(offset)}" stop-color="{colour}" stop-opacity="{n(opacity)}"/>')
    return "".join(out)


def linear(gid, colours, x1=0, y1=0, x2=0, y2=1, user=False):
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    return (f'<linearGradient id="{gid}" x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}"{units}>'
            f'{stops(colours)}</linearGradient>')


def radial(gid, colours, cx=0.5, cy=0.5, r=0.5, user=False, fx=None, fy=None):
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    focus = f' fx="{n(fx)}" fy="{n(fy)}"' if fx is not None else ""
    return (f'<radialGradient id="{gid}" cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{focus}{units}>'
            f'{stops(colours)}</radialGradient>')


def shadow_filter(fid, blur=4, dy=4, opacity=0.35, colour=SHADOW):
    return (f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%" '
            f'color-interpolation-filters="sRGB">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{n(blur)}"/>'
            f'<feOffset dy="{n(dy)}" result="b"/>'
            f'<feFlood flood-color="{colour}" flood-opacity="{n(opacity)}"/>'
            f'<feComposite in2="b" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def blur_filter(fid, amount):
    return (f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{n(amount)}"/></filter>')


def text(x, y, s, size, fill, anchor="middle", stroke=None, stroke_w=0, extra=""):
    st = (f' stroke="{stroke}" stroke-width="{n(stroke_w)}" stroke-linejoin="round" paint-order="stroke"'
          if stroke else "")
    return (f'<text x="{n(x)}" y="{n(y)}" font-family="{FONT}" font-size="{n(size)}" '
            f'text-anchor="{anchor}" fill="{fill}"{st} {extra}>{s}</text>')


def sparkle(cx, cy, r, fill="#ffffff", opacity=1.0, thin=0.22):
    """A four-pointed twinkle with curved sides."""
    k = r * thin
    d = (f"M{n(cx)},{n(cy - r)} Q{n(cx + k)},{n(cy - k)} {n(cx + r)},{n(cy)} "
         f"Q{n(cx + k)},{n(cy + k)} {n(cx)},{n(cy + r)} "
         f"Q{n(cx - k)},{n(cy + k)} {n(cx - r)},{n(cy)} "
         f"Q{n(cx - k)},{n(cy - k)} {n(cx)},{n(cy - r)}Z")
    return f'<path d="{d}" fill="{fill}" opacity="{n(opacity)}"/>'


def cloud(rng, gid, cx, cy, width, height, top, bottom, opacity=1.0):
    """A cumulus of overlapping puffs, shaded by one gradient across the whole cloud."""
    defs = linear(gid, [(0, top), (1, bottom)], 0, cy - height, 0, cy + height * 0.3, user=True)
    puffs = []
    count = 7
    for i in range(count):
        t = i / (count - 1)
        x = cx - width / 2 + t * width
        bulge = math.sin(t * math.pi)
        r = height * (0.35 + 0.55 * bulge) * (0.85 + 0.3 * rng.random())
        y = cy - r * 0.45 - bulge * height * 0.15
        puffs.append(f'<circle cx="{n(x)}" cy="{n(y)}" r="{n(r)}"/>')
    base = (f'<rect x="{n(cx - width / 2)}" y="{n(cy - height * 0.3)}" width="{n(width)}" '
            f'height="{n(height * 0.3)}" rx="{n(height * 0.15)}"/>')
    body = (f'<g fill="url(#{gid})" opacity="{n(opacity)}">{"".join(puffs)}{base}</g>')
    return defs, body


def vignette(gid="vig"):
    defs = radial(gid, [(0, "#000000", 0), (0.65, "#1a1030", 0), (1, "#1a1030", 0.22)],
                  cx=SCREEN_W / 2, cy=SCREEN_H * 0.45, r=SCREEN_H * 0.62, user=True)
    body = f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#{gid})"/>'
    return defs, body


# ---------------------------------------------------------------- backgrounds

def bg_morning():
    rng = random.Random(1001)
    defs, body = [], []
    horizon = 1440
    defs.append(linear("sky", [(0, "#7ea5e6"), (0.28, "#a9b4ee"), (0.5, "#d7bde9"),
                               (0.66, "#fbc7d6"), (0.75, "#ffe2c6"), (0.76, "#ffeede")]))
    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#sky)"/>')
    # Sun glow low on the horizon.
    defs.append(radial("glow", [(0, "#fffbe9", 0.95), (0.25, "#ffe9c9", 0.6), (1, "#ffd6e0", 0)],
                       cx=540, cy=horizon, r=820, user=True))
    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#glow)"/>')
    # Faint high clouds around the clock band stay low in contrast.
    for i in range(3):
        d, b = cloud(rng, f"hc{i}", 150 + i * 390 + rng.random() * 60, 430 + (i % 2) * 260,
                     300 + rng.random() * 120, 70, "#ffffff", "#f4dff0", opacity=0.28)
        defs.append(d)
        body.append(b)
    # Big bright clouds at the top.
    for i, (x, y, w, h) in enumerate([(170, 170, 520, 150), (900, 120, 560, 170), (560, 40, 420, 110)]):
        d, b = cloud(rng, f"tc{i}", x, y, w, h, "#ffffff", "#efd3ec", opacity=0.92)
        defs.append(d)
        body.append(b)
    # Low clouds lit pink from below by the sun.
    for i, (x, y, w, h) in enumerate([(120, 1230, 460, 120), (960, 1180, 520, 140),
                                      (420, 1330, 380, 80), (760, 1360, 300, 60)]):
        d, b = cloud(rng, f"lc{i}", x, y, w, h, "#fff4f6", "#f7b6c9", opacity=0.9)
        defs.append(d)
        body.append(b)
    body.append(f'<circle cx="540" cy="{horizon}" r="96" fill="#fffbea"/>')
    # Far hills on both sides of the sea.
    body.append(f'<path d="M0,{horizon - 70} C120,{horizon - 110} 260,{horizon - 60} 360,{horizon} L0,{horizon}Z" '
                f'fill="#b7a6d8"/>')
    body.append(f'<path d="M1080,{horizon - 95} C940,{horizon - 140} 820,{horizon - 70} 700,{horizon} '
                f'L1080,{horizon}Z" fill="#a998d0"/>')
    # Sea with the sun's reflection.
    defs.append(linear("sea", [(0, "#f5c6d6"), (0.35, "#b9b6e6"), (1, "#7d8fd4")],
                       0, horizon, 0, SCREEN_H, user=True))
    body.append(f'<rect y="{horizon}" width="{SCREEN_W}" height="{SCREEN_H - horizon}" fill="url(#sea)"/>')
    for i in range(60):
        t = rng.random()
        y = horizon + 8 + t * t * (SCREEN_H - horizon - 20)
        spread = 60 + (y - horizon) * 0.9
        x = 540 + (rng.random() - 0.5) * spread
        w = 20 + (y - horizon) * 0.25 * rng.random() + 20
        body.append(f'<rect x="{n(x - w / 2)}" y="{n(y)}" width="{n(w)}" height="{n(3 + t * 5)}" '
                    f'rx="3" fill="#fff8e8" opacity="{n(0.35 + 0.5 * rng.random())}"/>')
    for i in range(26):
        y = horizon + 30 + rng.random() * (SCREEN_H - horizon - 40)
        x = rng.random() * SCREEN_W
        w = 30 + rng.random() * 90
        body.append(f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="3" rx="1.5" '
                    f'fill="#ffffff" opacity="{n(0.15 + 0.2 * rng.random())}"/>')
    # A few birds far away.
    for x, y, s in [(300, 1010, 1.0), (345, 985, 0.8), (380, 1030, 0.7)]:
        body.append(f'<path d="M{n(x - 14 * s)},{n(y)} Q{n(x - 6 * s)},{n(y - 8 * s)} {n(x)},{n(y)} '
                    f'Q{n(x + 6 * s)},{n(y - 8 * s)} {n(x + 14 * s)},{n(y)}" fill="none" '
                    f'stroke="#7e6fae" stroke-width="{n(3 * s)}" stroke-linecap="round"/>')
    for i in range(14):
        x = rng.random() * SCREEN_W
        y = 980 + rng.random() * 420
        body.append(sparkle(x, y, 6 + rng.random() * 10, "#ffffff", 0.5 + 0.4 * rng.random()))
    d, b = vignette()
    defs.append(d)
    body.append(b)
    return "\n".join(defs), "\n".join(body)


class Camera:
    """A pinhole camera for the classroom: metres in, pixels out."""

    def __init__(self, x, height, focal, vp):
        self.x, self.height, self.focal = x, height, focal
        self.vx, self.vy = vp

    def __call__(self, x, y, z):
        return (self.vx + self.focal * (x - self.x) / z,
                self.vy - self.focal * (y - self.height) / z)

    def poly(self, corners):
        return pts(self(*c) for c in corners)


def bg_classroom():
    rng = random.Random(2002)
    cam = Camera(x=-1.7, height=1.3, focal=540, vp=(560, 930))
    left, right, top, back, near = -3.6, 3.6, 3.1, 8.0, 0.3
    defs, body = [], []

    defs.append(linear("ceil", [(0, "#e6def0"), (1, "#f7f1ea")], 0, 0, 0, 850, user=True))
    defs.append(linear("wallL", [(0, "#efe4da"), (1, "#f7efe6")], 0, 0, 1, 0))
    defs.append(linear("wallR", [(0, "#f6ede3"), (1, "#ead9cb")], 0, 0, 1, 0))
    defs.append(linear("wallB", [(0, "#f7efe4"), (1, "#eee0d2")]))
    defs.append(linear("floor", [(0, "#dcb387"), (1, "#b8845a")], 0, 1000, 0, SCREEN_H, user=True))
    defs.append(linear("win", [(0, "#a9d8fb"), (0.6, "#d7efff"), (1, "#f4fbff")]))
    defs.append(linear("beam", [(0, "#fff6dc", 0.55), (1, "#fff6dc", 0)], 0, 0, 1, 0))
    defs.append(linear("board", [(0, "#4f7463"), (1, "#3f6152")]))
    defs.append(linear("deskTop", [(0, "#e2bd92"), (1, "#d3a878")]))

    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#ceil)"/>')
    body.append(f'<polygon points="{cam.poly([(left, top, near), (left, top, back), (left, 0, back), (left, 0, near)])}" fill="url(#wallL)"/>')
    body.append(f'<polygon points="{cam.poly([(right, top, 4), (right, top, back), (right, 0, back), (right, 0, 4)])}" fill="url(#wallR)"/>')
    body.append(f'<polygon points="{cam.poly([(left, top, back), (right, top, back), (right, 0, back), (left, 0, back)])}" fill="url(#wallB)"/>')
    body.append(f'<polygon points="{cam.poly([(left, 0, near), (left, 0, back), (right, 0, back), (right, 0, near)])}" fill="url(#floor)"/>')
    # Floor boards.
    for i in range(1, 12):
        x = left + i * (right - left) / 12
        a, b = cam(x, 0, back), cam(x, 0, 0.6)
        body.append(f'<line x1="{n(a[0])}" y1="{n(a[1])}" x2="{n(b[0])}" y2="{n(b[1])}" '
                    f'stroke="#a8774f" stroke-width="2" opacity="0.35"/>')
    # Skirting and ceiling trim.
    body.append(f'<polygon points="{cam.poly([(left, 0.12, near), (left, 0.12, back), (left, 0, back), (left, 0, near)])}" fill="#c9b5a3"/>')
    body.append(f'<polygon points="{cam.poly([(left, 0.12, back), (right, 0.12, back), (right, 0, back), (left, 0, back)])}" fill="#c9b5a3"/>')
    # Ceiling panels give the big plane some structure without busy detail.
    defs.append(f'<clipPath id="ceilClip"><polygon points="{cam.poly([(left, top, near), (left, top, back), (right, top, back), (right, top, near)])}"/></clipPath>')
    body.append('<g clip-path="url(#ceilClip)">')
    for i in range(1, 8):
        x = left + i * (right - left) / 8
        a, b = cam(x, top, back), cam(x, top, 0.9)
        body.append(f'<line x1="{n(a[0])}" y1="{n(a[1])}" x2="{n(b[0])}" y2="{n(b[1])}" '
                    f'stroke="#d9cfdc" stroke-width="2" opacity="0.6"/>')
    for z in (1.2, 1.8, 2.6, 3.6, 4.8, 6.3):
        a, b = cam(left, top, z), cam(right, top, z)
        body.append(f'<line x1="{n(a[0])}" y1="{n(a[1])}" x2="{n(b[0])}" y2="{n(b[1])}" '
                    f'stroke="#d9cfdc" stroke-width="2" opacity="0.6"/>')
    body.append('</g>')
    # Ceiling lights.
    for z in (2.2, 4.2, 6.2):
        for x in (-1.6, 1.6):
            body.append(f'<polygon points="{cam.poly([(x - 0.6, top, z), (x + 0.6, top, z), (x + 0.6, top, z + 0.25), (x - 0.6, top, z + 0.25)])}" '
                        f'fill="#fffdf6" stroke="#ddd3d9" stroke-width="2"/>')
    # Windows on the left wall, bright sky behind.
    panes = [(1.0, 2.4), (2.6, 4.0), (4.2, 5.6), (5.8, 7.2)]
    wy0, wy1 = 0.95, 2.8
    for z0, z1 in panes:
        body.append(f'<polygon points="{cam.poly([(left, wy1, z0), (left, wy1, z1), (left, wy0, z1), (left, wy0, z0)])}" fill="url(#win)"/>')
        # A cloud glimpse and the far trees through the glass.
        t0, t1 = cam(left, wy0 + 0.35, z0), cam(left, wy0, z1)
        body.append(f'<polygon points="{cam.poly([(left, wy0 + 0.32, z0), (left, wy0 + 0.2, z1), (left, wy0, z1), (left, wy0, z0)])}" fill="#9fcf9a" opacity="0.8"/>')
        zm = (z0 + z1) / 2
        body.append(f'<polygon points="{cam.poly([(left, wy1, zm - 0.02), (left, wy1, zm + 0.02), (left, wy0, zm + 0.02), (left, wy0, zm - 0.02)])}" fill="#e4ddd3"/>')
        body.append(f'<polygon points="{cam.poly([(left, 1.82, z0), (left, 1.85, z0), (left, 1.85, z1), (left, 1.82, z1)])}" fill="#e4ddd3"/>')
        body.append(f'<polygon points="{cam.poly([(left, wy1 + 0.06, z0 - 0.06), (left, wy1 + 0.06, z1 + 0.06), (left, wy1, z1), (left, wy1, z0)])}" fill="#d9cfc4"/>')
        body.append(f'<polygon points="{cam.poly([(left, wy0, z0 - 0.06), (left, wy0, z1 + 0.06), (left, wy0 - 0.07, z1 + 0.06), (left, wy0 - 0.07, z0 - 0.06)])}" fill="#d4c8bb"/>')
        # Curtain gathered at the window's near side.
        body.append(f'<polygon points="{cam.poly([(left + 0.02, top - 0.1, z0 - 0.25), (left + 0.02, top - 0.1, z0 + 0.08), (left + 0.02, 0.85, z0 + 0.02), (left + 0.02, 0.85, z0 - 0.22)])}" '
                    f'fill="#f9eef2" opacity="0.95"/>')
        # Sunlight falling across the floor.
        fa = [(left, 0, z0 + 0.6), (left, 0, z1 + 0.9), (left + 3.4, 0, z1 + 1.3), (left + 3.4, 0, z0 + 1.0)]
        body.append(f'<polygon points="{cam.poly(fa)}" fill="#fff3d6" opacity="0.35"/>')
    # Soft light shafts through the air.
    for z0, z1 in panes[:3]:
        shaft = [(left, wy1, z0), (left, wy1, z1), (left + 3.0, 0.2, z1 + 1.2), (left + 3.0, 0.2, z0 + 0.9)]
        body.append(f'<polygon points="{cam.poly(shaft)}" fill="#fffaf0" opacity="0.16"/>')
    # Blackboard and notice board on the back wall.
    board = [(-2.6, 2.3, back), (0.9, 2.3, back), (0.9, 1.0, back), (-2.6, 1.0, back)]
    body.append(f'<polygon points="{cam.poly([(-2.7, 2.4, back), (1.0, 2.4, back), (1.0, 0.92, back), (-2.7, 0.92, back)])}" fill="#b89570"/>')
    body.append(f'<polygon points="{cam.poly(board)}" fill="url(#board)"/>')
    for i in range(5):
        x0 = -2.3 + i * 0.55 + rng.random() * 0.1
        y = 2.0 - rng.random() * 0.7
        a, b = cam(x0, y, back), cam(x0 + 0.25 + rng.random() * 0.25, y, back)
        body.append(f'<line x1="{n(a[0])}" y1="{n(a[1])}" x2="{n(b[0])}" y2="{n(b[1])}" '
                    f'stroke="#f2f2ea" stroke-width="2" opacity="0.55" stroke-linecap="round"/>')
    body.append(f'<polygon points="{cam.poly([(1.4, 2.2, back), (3.1, 2.2, back), (3.1, 1.1, back), (1.4, 1.1, back)])}" fill="#d2ad7d" stroke="#b08a5e" stroke-width="2"/>')
    colours = ["#ffffff", "#ffd9e6", "#dff0ff", "#fff3c4"]
    for i in range(6):
        x = 1.5 + (i % 3) * 0.52
        y = 2.1 - (i // 3) * 0.5
        body.append(f'<polygon points="{cam.poly([(x, y, back), (x + 0.4, y, back), (x + 0.4, y - 0.38, back), (x, y - 0.38, back)])}" '
                    f'fill="{colours[i % 4]}"/>')
    # A wall clock above the board, small and far.
    cx, cy = cam(-0.85, 2.65, back)
    body.append(f'<circle cx="{n(cx)}" cy="{n(cy)}" r="14" fill="#ffffff" stroke="#9b8a80" stroke-width="3"/>')
    # Lockers along the back wall.
    body.append(f'<polygon points="{cam.poly([(left, 0.9, back - 0.4), (right, 0.9, back - 0.4), (right, 0, back - 0.4), (left, 0, back - 0.4)])}" fill="#d9cdbf"/>')
    for i in range(14):
        x = left + 0.1 + i * (right - left - 0.2) / 14
        body.append(f'<polygon points="{cam.poly([(x + 0.03, 0.85, back - 0.4), (x + 0.47, 0.85, back - 0.4), (x + 0.47, 0.45, back - 0.4), (x + 0.03, 0.45, back - 0.4)])}" '
                    f'fill="#e9e0d5" stroke="#c3b4a4" stroke-width="1.5"/>')
    body.append(f'<polygon points="{cam.poly([(left, 0.92, back - 0.4), (right, 0.92, back - 0.4), (right, 0.9, back - 0.7), (left, 0.9, back - 0.7)])}" fill="#cbbba9"/>')

    # Desks and chairs, painted back to front.
    desks = []
    for row, z in enumerate((6.6, 5.4, 4.2, 3.0)):
        for col, x in enumerate((-2.6, -1.2, 0.2, 1.6, 3.0)):
            desks.append((z, x))
    for z, x in sorted(desks, key=lambda d: (-d[0], abs(d[1] - cam.x))):
        body.append(_desk(cam, x, z))
    d, b = vignette()
    defs.append(d)
    body.append(b)
    return "\n".join(defs), "\n".join(body)


def _desk(cam, x, z):
    w, dpt, h = 0.62, 0.44, 0.72
    x0, x1, z0, z1 = x - w / 2, x + w / 2, z - dpt / 2, z + dpt / 2
    parts = []
    leg = "#8c8f9c"
    for lx in (x0 + 0.04, x1 - 0.04):
        for lz in (z0 + 0.04, z1 - 0.04):
            a, b = cam(lx, 0, lz), cam(lx, h - 0.2, lz)
            parts.append(f'<line x1="{n(a[0])}" y1="{n(a[1])}" x2="{n(b[0])}" y2="{n(b[1])}" '
                         f'stroke="{leg}" stroke-width="{n(max(1.5, 30 / z))}"/>')
    # Desk box under the top, front face toward the camera.
    parts.append(f'<polygon points="{cam.poly([(x0 + 0.02, h, z0 + 0.02), (x1 - 0.02, h, z0 + 0.02), (x1 - 0.02, h - 0.2, z0 + 0.02), (x0 + 0.02, h - 0.2, z0 + 0.02)])}" fill="#a4a7b3"/>')
    side = x0 if x > cam.x else x1
    parts.append(f'<polygon points="{cam.poly([(side, h, z0), (side, h, z1), (side, h - 0.04, z1), (side, h - 0.04, z0)])}" fill="#b98b5f"/>')
    parts.append(f'<polygon points="{cam.poly([(x0, h - 0.04, z0), (x1, h - 0.04, z0), (x1, h, z0), (x0, h, z0)])}" fill="#c0915f"/>')
    parts.append(f'<polygon points="{cam.poly([(x0, h, z0), (x1, h, z0), (x1, h, z1), (x0, h, z1)])}" fill="url(#deskTop)"/>')
    # Chair on the near side, seat then backrest.
    cz0, cz1 = z0 - 0.45, z0 - 0.1
    cx0, cx1 = x - 0.2, x + 0.2
    for lx in (cx0 + 0.03, cx1 - 0.03):
        for lz in (cz0 + 0.03, cz1 - 0.03):
            a, b = cam(lx, 0, lz), cam(lx, 0.42, lz)
            parts.append(f'<line x1="{n(a[0])}" y1="{n(a[1])}" x2="{n(b[0])}" y2="{n(b[1])}" '
                         f'stroke="{leg}" stroke-width="{n(max(1.5, 26 / z))}"/>')
    parts.append(f'<polygon points="{cam.poly([(cx0, 0.42, cz0), (cx1, 0.42, cz0), (cx1, 0.42, cz1), (cx0, 0.42, cz1)])}" fill="#d8ab7b"/>')
    parts.append(f'<polygon points="{cam.poly([(cx0, 0.4, cz0), (cx1, 0.4, cz0), (cx1, 0.44, cz0), (cx0, 0.44, cz0)])}" fill="#b7885a"/>')
    for lx in (cx0 + 0.03, cx1 - 0.03):
        a, b = cam(lx, 0.42, cz0 + 0.02), cam(lx, 0.82, cz0 + 0.02)
        parts.append(f'<line x1="{n(a[0])}" y1="{n(a[1])}" x2="{n(b[0])}" y2="{n(b[1])}" '
                     f'stroke="{leg}" stroke-width="{n(max(1.5, 26 / z))}"/>')
    parts.append(f'<polygon points="{cam.poly([(cx0, 0.82, cz0 + 0.02), (cx1, 0.82, cz0 + 0.02), (cx1, 0.62, cz0 + 0.02), (cx0, 0.62, cz0 + 0.02)])}" fill="#d1a273"/>')
    return "".join(parts)


def bg_night():
    rng = random.Random(3003)
    defs, body = [], []
    defs.append(linear("sky", [(0, "#161a44"), (0.35, "#2c2a66"), (0.58, "#56438a"),
                               (0.72, "#a1679f"), (0.8, "#e59ab4")]))
    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#sky)"/>')
    # Stars: denser high up, sparse across the clock band.
    for i in range(220):
        y = (rng.random() ** 1.6) * 1250
        x = rng.random() * SCREEN_W
        r = 0.8 + rng.random() * 2.0
        if 300 < y < 900:
            r *= 0.8
        body.append(f'<circle cx="{n(x)}" cy="{n(y)}" r="{n(r)}" fill="#fffaf0" '
                    f'opacity="{n(0.35 + 0.6 * rng.random())}"/>')
    for i in range(12):
        x = rng.random() * SCREEN_W
        y = rng.random() * 1100
        body.append(sparkle(x, y, 8 + rng.random() * 12, "#fff6dd", 0.6 + 0.35 * rng.random(), thin=0.15))
    # Moon with a wide halo.
    defs.append(radial("halo", [(0, "#fff3d6", 0.55), (0.4, "#e9d2f5", 0.18), (1, "#b59be0", 0)],
                       cx=820, cy=240, r=360, user=True))
    body.append(f'<circle cx="820" cy="240" r="360" fill="url(#halo)"/>')
    defs.append('<mask id="crescent"><rect width="1080" height="1920" fill="#fff"/>'
                '<circle cx="860" cy="212" r="76" fill="#000"/></mask>')
    body.append('<circle cx="820" cy="240" r="88" fill="#fff6da" mask="url(#crescent)"/>')
    # Thin pink clouds at the horizon.
    for i, (x, y, w) in enumerate([(200, 1180, 520), (880, 1130, 460), (560, 1240, 700)]):
        body.append(f'<ellipse cx="{x}" cy="{y}" rx="{w / 2}" ry="18" fill="#f3b3c9" opacity="0.35"/>')
    # Three skyline layers, lighter and hazier with distance.
    layers = [
        (1180, 1330, "#6a548f", 0.0, 0.25, 44),
        (1260, 1460, "#3e3370", 0.35, 0.45, 64),
        (1380, 1600, "#231d47", 0.5, 0.65, 90),
    ]
    defs.append(linear("haze", [(0, "#e59ab4", 0), (1, "#f0a6bf", 0.35)], 0, 1100, 0, 1500, user=True))
    window_colours = ["#ffe7a3", "#ffd580", "#fff2cf", "#ffc9a0"]
    for li, (ymin, ymax, colour, lit, lit_rate, bw) in enumerate(layers):
        x = -20 - rng.random() * 40
        while x < SCREEN_W + 20:
            w = bw * (0.7 + rng.random() * 1.1)
            top_y = ymin + rng.random() * (ymax - ymin)
            body.append(f'<rect x="{n(x)}" y="{n(top_y)}" width="{n(w)}" height="{n(SCREEN_H - top_y)}" fill="{colour}"/>')
            if rng.random() < 0.25:
                body.append(f'<rect x="{n(x + w * 0.3)}" y="{n(top_y - 26)}" width="{n(w * 0.4)}" height="26" fill="{colour}"/>')
            if lit > 0:
                size = 6 + li * 3
                gap = size * 1.9
                cols = max(1, int((w - size) // gap))
                xs = x + (w - (cols - 1) * gap - size) / 2
                yy = top_y + gap * 0.8
                while yy < SCREEN_H - 30:
                    for c in range(cols):
                        if rng.random() < lit_rate:
                            wc = window_colours[int(rng.random() * len(window_colours))]
                            body.append(f'<rect x="{n(xs + c * gap)}" y="{n(yy)}" width="{n(size)}" '
                                        f'height="{n(size * 1.3)}" fill="{wc}" opacity="{n(0.55 + 0.45 * rng.random())}"/>')
                    yy += gap * 1.25
            x += w + rng.random() * 8
        if li == 0:
            body.append(f'<rect y="1100" width="{SCREEN_W}" height="820" fill="url(#haze)"/>')
        if li == 1:
            # A radio tower between the layers, its red light on.
            body.append('<polygon points="300,1000 312,1000 330,1300 282,1300" fill="#3a306a"/>')
            body.append('<rect x="304" y="940" width="4" height="60" fill="#3a306a"/>')
            body.append('<circle cx="306" cy="938" r="6" fill="#ff6b8a"/>')
            body.append('<circle cx="306" cy="938" r="16" fill="#ff6b8a" opacity="0.3"/>')
    # Glow of the streets below.
    defs.append(linear("street", [(0, "#ffb37a", 0), (1, "#ffb37a", 0.35)], 0, 1650, 0, SCREEN_H, user=True))
    body.append(f'<rect y="1650" width="{SCREEN_W}" height="270" fill="url(#street)"/>')
    d, b = vignette()
    defs.append(d)
    body.append(b)
    return "\n".join(defs), "\n".join(body)


def _hill(y_left, y_mid, y_right, x_mid, colour_id):
    return (f'<path d="M0,{n(y_left)} C{n(x_mid * 0.5)},{n(y_left - (y_left - y_mid) * 1.2)} '
            f'{n(x_mid)},{n(y_mid)} {n(x_mid)},{n(y_mid)} '
            f'S{n(x_mid + (SCREEN_W - x_mid) * 0.6)},{n(y_right - 10)} {SCREEN_W},{n(y_right)} '
            f'L{SCREEN_W},{SCREEN_H} L0,{SCREEN_H}Z" fill="url(#{colour_id})"/>')


def _hill_y(y_left, y_mid, y_right, x_mid, x):
    # Close enough to the drawn curve to scatter flowers on the hill.
    if x <= x_mid:
        t = x / x_mid
        return y_left + (y_mid - y_left) * (1 - (1 - t) ** 2)
    t = (x - x_mid) / (SCREEN_W - x_mid)
    return y_mid + (y_right - y_mid) * t * t


def _flower(x, y, r, petal, centre, rotation):
    petals = []
    for k in range(5):
        a = rotation + k * 72
        petals.append(f'<ellipse cx="0" cy="{n(-r * 0.55)}" rx="{n(r * 0.36)}" ry="{n(r * 0.55)}" '
                      f'transform="rotate({n(a)})"/>')
    return (f'<g transform="translate({n(x)},{n(y)})"><g fill="{petal}">{"".join(petals)}</g>'
            f'<circle r="{n(r * 0.26)}" fill="{centre}"/></g>')


def bg_flowers():
    rng = random.Random(4004)
    defs, body = [], []
    defs.append(linear("sky", [(0, "#5fb0f0"), (0.3, "#8ccaf5"), (0.55, "#c4e6fb"), (0.66, "#eef8ff")]))
    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#sky)"/>')
    defs.append(radial("sun", [(0, "#ffffff", 0.9), (0.2, "#fffbe6", 0.5), (1, "#fffbe6", 0)],
                       cx=160, cy=120, r=700, user=True))
    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#sun)"/>')
    for i, (x, y, w, h, op) in enumerate([(820, 190, 560, 170, 0.95), (160, 330, 380, 110, 0.85),
                                          (700, 560, 300, 70, 0.35), (280, 760, 340, 80, 0.35),
                                          (930, 980, 460, 130, 0.95), (120, 1060, 420, 120, 0.95)]):
        d, b = cloud(rng, f"c{i}", x, y, w, h, "#ffffff", "#dfeefc", opacity=op)
        defs.append(d)
        body.append(b)
    # Far mountains.
    defs.append(linear("mount", [(0, "#c9d3f3"), (1, "#b3c6ec")], 0, 1040, 0, 1250, user=True))
    body.append('<path d="M0,1170 C60,1150 110,1105 170,1100 C230,1096 270,1140 330,1130 '
                'C400,1118 450,1050 530,1046 C610,1042 650,1110 720,1112 C790,1114 840,1070 910,1066 '
                'C980,1062 1030,1100 1080,1110 L1080,1300 L0,1300Z" fill="url(#mount)"/>')
    body.append('<path d="M470,1066 C500,1052 515,1047 530,1046 C550,1045 570,1052 595,1068 '
                'C570,1062 555,1072 530,1064 C510,1072 495,1060 470,1066Z" fill="#ffffff" opacity="0.8"/>')
    body.append('<path d="M860,1080 C880,1070 895,1066 910,1066 C928,1066 945,1072 962,1082 '
                'C940,1078 928,1086 910,1080 C893,1088 880,1078 860,1080Z" fill="#ffffff" opacity="0.8"/>')
    hills = [
        (1230, 1190, 1260, 380, "h0", ["#c9ebb0", "#a9dc92"]),
        (1380, 1300, 1330, 720, "h1", ["#aede8e", "#8acb73"]),
        (1560, 1500, 1460, 300, "h2", ["#93d27a", "#6fb95f"]),
    ]
    flower_colours = ["#ff9ec7", "#ffffff", "#ffe27a", "#c7a6ff", "#ffb3a1"]
    for hi, (yl, ym, yr, xm, gid, cols) in enumerate(hills):
        defs.append(linear(gid, [(0, cols[0]), (1, cols[1])], 0, min(yl, ym, yr), 0, SCREEN_H, user=True))
        body.append(_hill(yl, ym, yr, xm, gid))
        count = (260, 420, 520)[hi]
        size = (3.0, 5.0, 8.0)[hi]
        for i in range(count):
            x = rng.random() * SCREEN_W
            top_y = _hill_y(yl, ym, yr, xm, x)
            depth = rng.random()
            y = top_y + 18 + depth * (SCREEN_H - top_y) * (0.45 if hi < 2 else 1)
            colour = flower_colours[int(rng.random() * len(flower_colours))]
            r = size * (0.7 + 0.6 * rng.random()) * (1 + depth * 0.6)
            body.append(f'<circle cx="{n(x)}" cy="{n(y)}" r="{n(r)}" fill="{colour}" opacity="0.92"/>')
    # Foreground flowers along the bottom edge.
    for i in range(34):
        x = rng.random() * SCREEN_W
        y = 1700 + rng.random() * 230
        r = 22 + rng.random() * 22
        colour = flower_colours[int(rng.random() * len(flower_colours))]
        stem_y = y + r * 2
        body.append(f'<path d="M{n(x)},{n(y)} Q{n(x + 8)},{n(y + r)} {n(x + 2)},{n(stem_y)}" '
                    f'stroke="#5aa650" stroke-width="4" fill="none"/>')
        body.append(_flower(x, y, r, colour, "#ffd14f" if colour != "#ffe27a" else "#ff9b5e", rng.random() * 72))
    # Petals drifting through the air.
    for i in range(22):
        x = rng.random() * SCREEN_W
        y = 250 + rng.random() * 1200
        body.append(f'<ellipse cx="{n(x)}" cy="{n(y)}" rx="{n(5 + rng.random() * 4)}" ry="3.5" '
                    f'fill="#ffc4dc" opacity="{n(0.5 + 0.4 * rng.random())}" '
                    f'transform="rotate({n(rng.random() * 180)} {n(x)} {n(y)})"/>')
    d, b = vignette()
    defs.append(d)
    body.append(b)
    return "\n".join(defs), "\n".join(body)


BACKGROUNDS = [bg_morning, bg_classroom, bg_night, bg_flowers]


# ---------------------------------------------------------------- title

def title_svg(name="ルミナベル", subtitle="Luminabel", studio="ミモザ工房", name_size=180):
    rng = random.Random(5005)
    defs, body = [], []
    defs.append(linear("sky", [(0, "#b7b4f2"), (0.35, "#dcc3f1"), (0.62, "#fcd2e2"), (0.85, "#ffe6d2"), (1, "#fff3e4")]))
    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#sky)"/>')
    defs.append(radial("dawn", [(0, "#fffaf0", 0.95), (0.35, "#fff0e6", 0.5), (1, "#ffe6f0", 0)],
                       cx=540, cy=1500, r=1000, user=True))
    body.append(f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="url(#dawn)"/>')
    # Light rays spreading from below the title.
    rays = []
    for i in range(14):
        a0 = -180 + i * (180 / 14) + 2
        a1 = a0 + 6
        r = 1900
        p0 = (540 + r * math.cos(math.radians(a0)), 1500 + r * math.sin(math.radians(a0)))
        p1 = (540 + r * math.cos(math.radians(a1)), 1500 + r * math.sin(math.radians(a1)))
        rays.append(f'<polygon points="540,1500 {pts([p0, p1])}"/>')
    body.append(f'<g fill="#ffffff" opacity="0.13">{"".join(rays)}</g>')
    for i, (x, y, w, h, op) in enumerate([(140, 260, 420, 120, 0.8), (930, 190, 480, 140, 0.8),
                                          (200, 1450, 520, 150, 0.9), (900, 1560, 560, 170, 0.9),
                                          (540, 1760, 900, 200, 0.95)]):
        d, b = cloud(rng, f"c{i}", x, y, w, h, "#ffffff", "#f6d7ea", opacity=op)
        defs.append(d)
        body.append(b)
    for i in range(50):
        x = rng.random() * SCREEN_W
        y = rng.random() * 1500
        body.append(f'<circle cx="{n(x)}" cy="{n(y)}" r="{n(1.5 + rng.random() * 3)}" fill="#ffffff" '
                    f'opacity="{n(0.5 + 0.5 * rng.random())}"/>')

    # Emblem: a bell inside a ring of light.
    defs.append(radial("halo", [(0, "#ffffff", 0.9), (0.55, "#ffffff", 0.35), (1, "#ffffff", 0)],
                       cx=540, cy=560, r=260, user=True))
    body.append('<circle cx="540" cy="560" r="260" fill="url(#halo)"/>')
    defs.append(shadow_filter("soft", blur=8, dy=8, opacity=0.3))
    defs.append(linear("bell", [(0, "#ffe38a"), (1, "#f7b55c")]))
    body.append('<g filter="url(#soft)">'
                f'<circle cx="540" cy="560" r="150" fill="none" stroke="#ffffff" stroke-width="10" opacity="0.9"/>'
                f'<g transform="translate(540,560) scale(2.2)">{_bell_path("url(#bell)", "#ffffff", 5)}</g>'
                '</g>')

    # The name, gradient lettering with a white rim.
    defs.append(linear("name", [(0, "#ff8dbf"), (0.5, "#a67cf2"), (1, "#5fb8f2")],
                       130, 0, 950, 0, user=True))
    defs.append(shadow_filter("nameShadow", blur=10, dy=10, opacity=0.35))
    body.append('<g filter="url(#nameShadow)">'
                + text(540, 980, name, name_size, "url(#name)", stroke="#ffffff", stroke_w=26,
                       extra='font-weight="bold" letter-spacing="6"')
                + '</g>')
    # Gloss on the upper half of the letters.
    defs.append('<clipPath id="upper"><rect x="0" y="700" width="1080" height="215"/></clipPath>')
    body.append(f'<g clip-path="url(#upper)">'
                + text(540, 980, name, name_size, "#ffffff", extra='opacity="0.28" font-weight="bold" letter-spacing="6"')
                + '</g>')
    for x, y, r in [(150, 820, 34), (950, 800, 44), (880, 1030, 22), (210, 1040, 18), (640, 760, 20),
                    (360, 770, 14), (1000, 920, 16)]:
        body.append(sparkle(x, y, r, "#ffffff", 0.95))
    body.append(sparkle(950, 800, 18, "#ffe58a", 1))
    body.append(sparkle(150, 820, 14, "#ffd0e6", 1))
    if subtitle:
        body.append(text(540, 1090, subtitle, 60, "#ffffff", stroke=VIOLET_DEEP, stroke_w=8,
                         extra='letter-spacing="18"'))
    body.append(text(540, 1820, studio, 44, "#8a6fc4", stroke="#ffffff", stroke_w=8,
                     extra='letter-spacing="8"'))
    return svg_doc(SCREEN_W, SCREEN_H, "\n".join(body), "\n".join(defs))


# ---------------------------------------------------------------- glyphs
# Glyphs are drawn in a 100x100 box centred on (0, 0).

def _bell_path(fill, stroke, stroke_w):
    return (f'<path d="M0,-38 C-22,-38 -30,-18 -30,4 L-30,18 L-40,30 L40,30 L30,18 L30,4 C30,-18 22,-38 0,-38Z" '
            f'fill="{fill}" stroke="{stroke}" stroke-width="{n(stroke_w)}" stroke-linejoin="round"/>'
            f'<circle cx="0" cy="38" r="9" fill="{fill}" stroke="{stroke}" stroke-width="{n(stroke_w)}"/>'
            f'<circle cx="0" cy="-42" r="6" fill="{fill}" stroke="{stroke}" stroke-width="{n(stroke_w)}"/>')


def glyph_speaker(colour="#ffffff"):
    return (f'<path d="M-40,-14 L-22,-14 L2,-34 L2,34 L-22,14 L-40,14Z" fill="{colour}" '
            f'stroke="{colour}" stroke-width="6" stroke-linejoin="round"/>'
            f'<g fill="none" stroke="{colour}" stroke-width="8" stroke-linecap="round">'
            f'<path d="M14,-14 A20,20 0 0 1 14,14"/>'
            f'<path d="M24,-28 A36,36 0 0 1 24,28"/></g>')


def glyph_bell(colour="#ffffff"):
    return (f'<path d="M0,-36 C-21,-36 -28,-17 -28,4 L-28,16 L-38,28 L38,28 L28,16 L28,4 C28,-17 21,-36 0,-36Z" '
            f'fill="{colour}" stroke="{colour}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M-10,34 A10,10 0 0 0 10,34Z" fill="{colour}"/>'
            f'<circle cx="0" cy="-39" r="6" fill="{colour}"/>'
            f'<g fill="none" stroke="{colour}" stroke-width="6" stroke-linecap="round">'
            f'<path d="M-36,-30 Q-44,-18 -42,-6"/><path d="M36,-30 Q44,-18 42,-6"/></g>')


def glyph_camera(colour, accent):
    return (f'<rect x="-42" y="-24" width="84" height="58" rx="12" fill="{colour}"/>'
            f'<path d="M-18,-24 L-12,-36 L12,-36 L18,-24Z" fill="{colour}" stroke="{colour}" '
            f'stroke-width="4" stroke-linejoin="round"/>'
            f'<circle cx="0" cy="5" r="20" fill="{accent}"/><circle cx="0" cy="5" r="13" fill="{colour}"/>'
            f'<circle cx="-5" cy="0" r="4" fill="{accent}" opacity="0.6"/>'
            f'<circle cx="30" cy="-12" r="4" fill="{accent}"/>')


def glyph_omikuji(colour, accent):
    # A fortune slip tied at the top, with "吉" on it.
    return (f'<g transform="rotate(-8)">'
            f'<rect x="-22" y="-42" width="44" height="84" rx="6" fill="{colour}"/>'
            f'<rect x="-22" y="-30" width="44" height="9" fill="{accent}" opacity="0.85"/>'
            f'<text x="0" y="20" font-family="{FONT}" font-size="34" text-anchor="middle" '
            f'fill="{accent}" font-weight="bold">吉</text>'
            f'<rect x="-14" y="30" width="28" height="3" rx="1.5" fill="{accent}" opacity="0.5"/></g>'
            + sparkle(32, -30, 12, colour))


def glyph_gear(colour, accent):
    teeth = 8
    outer, inner = 40, 30
    points = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) - 90 + 360 / (teeth * 8))
        r = outer if (i % 4) in (0, 1) else inner
        points.append((r * math.cos(a), r * math.sin(a)))
    return (f'<polygon points="{pts(points)}" fill="{colour}" stroke="{colour}" stroke-width="4" '
            f'stroke-linejoin="round"/><circle r="13" fill="{accent}"/>')


def glyph_picture(colour, accent):
    return (f'<rect x="-40" y="-32" width="80" height="64" rx="10" fill="{colour}"/>'
            f'<path d="M-32,24 L-12,-2 L2,14 L14,2 L32,24Z" fill="{accent}"/>'
            f'<circle cx="16" cy="-14" r="7" fill="{accent}"/>')


def glyph_clock(colour, accent):
    return (f'<circle r="38" fill="{colour}"/>'
            f'<g stroke="{accent}" stroke-width="7" stroke-linecap="round">'
            f'<line x1="0" y1="0" x2="0" y2="-24"/><line x1="0" y1="0" x2="17" y2="8"/></g>'
            f'<circle r="5" fill="{accent}"/>'
            + "".join(f'<circle cx="{n(30 * math.cos(math.radians(a)))}" cy="{n(30 * math.sin(math.radians(a)))}" '
                      f'r="3" fill="{accent}" opacity="0.6"/>' for a in (0, 90, 180, 270)))


def glyph_share(colour, accent):
    return (f'<g stroke="{colour}" stroke-width="8"><line x1="-22" y1="0" x2="22" y2="-24"/>'
            f'<line x1="-22" y1="0" x2="22" y2="24"/></g>'
            f'<circle cx="-22" cy="0" r="14" fill="{colour}"/>'
            f'<circle cx="22" cy="-24" r="14" fill="{colour}"/>'
            f'<circle cx="22" cy="24" r="14" fill="{colour}"/>')


def clock_icon(glyph, crossed):
    """96x96 white glyph on transparency; the app tints it with the clock colour."""
    body = f'<g transform="translate(48,48) scale(0.86)">{glyph()}</g>'
    if not crossed:
        return svg_doc(96, 96, body)
    defs = ('<mask id="gap"><rect width="96" height="96" fill="#fff"/>'
            '<line x1="14" y1="14" x2="82" y2="82" stroke="#000" stroke-width="18" stroke-linecap="round"/></mask>')
    body = (f'<g mask="url(#gap)" opacity="0.5">{body}</g>'
            '<line x1="14" y1="14" x2="82" y2="82" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>')
    return svg_doc(96, 96, body, defs)


# ---------------------------------------------------------------- buttons

# The words of the round buttons in English, for their English pictures
# (en/PATH), which the app shows when it speaks English.
ENGLISH_LABELS = {"カメラ": "Camera", "おみくじ": "Fortune", "設定": "Settings", "フォト": "Photo",
                  "とけい": "Clock", "シェア": "Share", "もどる": "Back", "さつえい": "Snap",
                  "かいてん": "Rotate", "はいけい": "Keep"}


def round_button(size, glyph, label, top, bottom):
    c = size / 2
    r = size / 2 - size * 0.07
    defs = (linear("face", [(0, top), (1, bottom)])
            + radial("shine", [(0, "#ffffff", 0.55), (1, "#ffffff", 0)], cx=0.35, cy=0.2, r=0.6)
            + shadow_filter("drop", blur=size * 0.025, dy=size * 0.02, opacity=0.35)
            + shadow_filter("ink", blur=size * 0.012, dy=size * 0.008, opacity=0.3))
    scale = size / 200 * 0.9
    label_size = size * 0.15
    if label.isascii():
        # Latin words run longer than kana: at most the width of the face's lower part.
        label_size = min(label_size, size * 0.62 / (0.58 * len(label)))
    body = (f'<g filter="url(#drop)"><circle cx="{n(c)}" cy="{n(c)}" r="{n(r)}" fill="url(#face)" '
            f'stroke="#ffffff" stroke-width="{n(size * 0.04)}"/></g>'
            f'<circle cx="{n(c)}" cy="{n(c)}" r="{n(r - size * 0.03)}" fill="url(#shine)"/>'
            f'<g filter="url(#ink)"><g transform="translate({n(c)},{n(c - size * 0.08)}) scale({n(scale)})">'
            f'{glyph("#ffffff", bottom)}</g>'
            + text(c, c + size * 0.31, label, label_size, "#ffffff", stroke=VIOLET_DEEP,
                   stroke_w=size * 0.03, extra='font-weight="bold"')
            + '</g>')
    return svg_doc(size, size, body, defs)


def round_button_jobs(path, size, glyph, label, top, bottom):
    """The button's picture, and at en/PATH the same with its English word."""
    return [(path, round_button(size, glyph, label, top, bottom), size, size),
            ("en/" + path, round_button(size, glyph, ENGLISH_LABELS[label], top, bottom), size, size)]


def side_tab():
    w, h = 120, 240
    defs = (linear("face", [(0, "#c3aefb"), (1, "#f4b1d4")])
            + shadow_filter("drop", blur=5, dy=4, opacity=0.35))
    body = (f'<g filter="url(#drop)"><rect x="12" y="12" width="{w - 24}" height="{h - 28}" rx="40" '
            f'fill="url(#face)" stroke="#ffffff" stroke-width="7"/></g>'
            f'<rect x="24" y="24" width="{w - 48}" height="70" rx="28" fill="#ffffff" opacity="0.25"/>'
            f'<path d="M70,88 L48,118 L70,148" fill="none" stroke="#ffffff" stroke-width="12" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            + "".join(f'<circle cx="60" cy="{y}" r="4" fill="#ffffff" opacity="0.7"/>' for y in (180, 194)))
    return svg_doc(w, h, body, defs)


def app_icon():
    defs = (linear("face", [(0, "#b89cff"), (1, "#f3a6d3")], 0, 0, 1, 1)
            + linear("bodyG", [(0, "#ffffff"), (1, "#f1e9ff")])
            + shadow_filter("drop", blur=6, dy=6, opacity=0.35))
    hands = ('<g stroke="#8b6fe0" stroke-width="9" stroke-linecap="round">'
             '<line x1="128" y1="146" x2="128" y2="104"/><line x1="128" y1="146" x2="156" y2="160"/></g>'
             '<circle cx="128" cy="146" r="8" fill="#f58fbf"/>')
    ticks = "".join(
        f'<circle cx="{n(128 + 56 * math.cos(math.radians(a)))}" cy="{n(146 + 56 * math.sin(math.radians(a)))}" '
        f'r="5" fill="#c9b6f7"/>' for a in range(0, 360, 30))
    body = (f'<rect x="8" y="8" width="240" height="240" rx="56" fill="url(#face)"/>'
            f'<rect x="8" y="8" width="240" height="110" rx="56" fill="#ffffff" opacity="0.16"/>'
            f'<g filter="url(#drop)">'
            f'<circle cx="76" cy="80" r="30" fill="#ffe08a" stroke="#ffffff" stroke-width="8"/>'
            f'<circle cx="180" cy="80" r="30" fill="#ffe08a" stroke="#ffffff" stroke-width="8"/>'
            f'<rect x="120" y="56" width="16" height="22" rx="4" fill="#ffffff"/>'
            f'<g stroke="#ffffff" stroke-width="12" stroke-linecap="round"><line x1="86" y1="196" x2="72" y2="216"/>'
            f'<line x1="170" y1="196" x2="184" y2="216"/></g>'
            f'<circle cx="128" cy="146" r="74" fill="url(#bodyG)" stroke="#ffffff" stroke-width="8"/>'
            f'<circle cx="128" cy="146" r="66" fill="none" stroke="#d9cbfb" stroke-width="4"/>'
            f'{ticks}{hands}</g>'
            + sparkle(206, 54, 30, "#ffffff")
            + sparkle(206, 54, 14, "#ffe58a")
            + sparkle(48, 196, 14, "#ffffff", 0.9))
    return svg_doc(256, 256, body, defs)


def solid(colour, opacity):
    return svg_doc(8, 8, f'<rect width="8" height="8" fill="{colour}" fill-opacity="{n(opacity)}"/>')


# ---------------------------------------------------------------- job list

def jobs_list():
    """(resource path, svg text, width, height) for every picture."""
    jobs = []
    for i, scene in enumerate(BACKGROUNDS):
        defs, body = scene()
        doc = svg_doc(SCREEN_W, SCREEN_H, body, defs)
        jobs.append((f"BG/bg_{i:02d}", doc, SCREEN_W, SCREEN_H))
        jobs.append((f"BG/thumb_{i:02d}", doc, THUMB_W, THUMB_H))
    jobs.append(("UI/title", title_svg(), SCREEN_W, SCREEN_H))
    jobs.append(("en/UI/title", title_svg("Luminabel", "", "Mimoza Kobo", 170), SCREEN_W, SCREEN_H))
    jobs.append(("UI/Clock/icon_sound", clock_icon(glyph_speaker, False), 96, 96))
    jobs.append(("UI/Clock/icon_alarm", clock_icon(glyph_bell, False), 96, 96))
    jobs.append(("UI/Clock/icon_sound_off", clock_icon(glyph_speaker, True), 96, 96))
    jobs.append(("UI/Clock/icon_alarm_off", clock_icon(glyph_bell, True), 96, 96))
    jobs.append(("UI/white", solid("#ffffff", 1), 8, 8))
    jobs.append(("UI/touch_guard", solid("#ffffff", 0), 8, 8))
    jobs.append(("UI/SideMenu/tab", side_tab(), 120, 240))
    jobs += round_button_jobs("UI/SideMenu/btn_camera", 200, glyph_camera, "カメラ", "#bfe3fb", "#8fb8f0")
    jobs += round_button_jobs("UI/SideMenu/btn_omikuji", 200, glyph_omikuji, "おみくじ", "#ffd0e3", "#f191bd")
    jobs += round_button_jobs("UI/SideMenu/btn_settings", 200, glyph_gear, "設定", "#d8cbff", "#a48ae8")
    jobs += round_button_jobs("UI/btn_switch_photo", 180, glyph_picture, "フォト", "#ffd6e8", "#b99af0")
    jobs += round_button_jobs("UI/btn_switch_clock", 180, glyph_clock, "とけい", "#c9e6ff", "#a993ee")
    jobs += round_button_jobs("UI/btn_share", 180, glyph_share, "シェア", "#c7f0ec", "#8cbcf0")
    jobs.append(("icon/luminabel", app_icon(), 256, 256))
    return jobs


def build(out_dir, jobs):
    # The app icon is installed as SVG too.
    generate.render(out_dir, "UI", jobs_list(), jobs, texts={"icon/luminabel.svg": app_icon()})


if __name__ == "__main__":
    generate.main(__doc__, build)
