"""Poses, body and the pieces clothes are made from.

Reference space: the canvas (640 x 1280, y down) of a figure of scale 1 whose
soles touch y=1268. Each heroine is scaled about her sole point. The upper
body lives in its own space (the pose's `upper` matrix) so that a pose can
lean; the head has a further matrix so that it can tilt.
"""
import math

from geometry import lerp, tube, sample_chain
from svgpen import rotate, scale, translate, smooth, poly, ellipse, IDENTITY

SOLE_Y = 1268.0
CX = 320.0
NECK_PIVOT = (320.0, 292.0)
HIP_PIVOT = (320.0, 640.0)

SKIN = {"fill": "#fde7da", "shade": "#f4c3b0", "line": "#9a5a4a", "blush": "#ff8a9c"}
LINE_W = 3.0


class Pose:
    """Joint positions of one pose for one body."""

    def __init__(self, idx, body):
        self.idx = idx
        sw = body["shoulder"]
        sx = sw - 12  # shoulder joint inset from the outline
        if idx == 2:
            self.upper = rotate(-4.0, *HIP_PIVOT)
            self.head_local = rotate(-8.0, *NECK_PIVOT) @ translate(0, 4)
        else:
            self.upper = IDENTITY
            self.head_local = IDENTITY
        self.head = self.upper @ self.head_local
        lsh, rsh = (CX - sx, 354.0), (CX + sx, 354.0)
        if idx == 0:
            self.arms = [
                [(lsh[0], lsh[1], 33), (lsh[0] - 14, 450, 28), (lsh[0] - 18, 530, 23), (lsh[0] - 14, 610, 19), (lsh[0] - 8, 680, 15)],
                [(rsh[0], rsh[1], 33), (rsh[0] + 14, 450, 28), (rsh[0] + 18, 530, 23), (rsh[0] + 14, 610, 19), (rsh[0] + 8, 680, 15)],
            ]
            self.hands = [("relaxed", 4.0), ("relaxed", -4.0)]
            legs = [(296, 286, 292), (344, 354, 348)]
        elif idx == 1:
            self.arms = [
                # raised, waving
                [(lsh[0], lsh[1], 33), (lsh[0] - 60, 400, 28), (lsh[0] - 122, 440, 23), (lsh[0] - 150, 360, 19), (lsh[0] - 162, 286, 15)],
                # hand on the hip
                [(rsh[0], rsh[1], 33), (rsh[0] + 30, 430, 28), (rsh[0] + 56, 500, 23), (rsh[0] + 30, 560, 19), (rsh[0] - 6, 596, 15)],
            ]
            self.hands = [("open", 186.0), ("hip", 60.0)]
            legs = [(292, 284, 286), (350, 366, 376)]
        else:
            self.arms = [
                [(lsh[0], lsh[1], 33), (lsh[0] - 8, 450, 28), (lsh[0] - 2, 530, 23), (lsh[0] + 34, 590, 19), (CX - 20, 620, 15)],
                [(rsh[0], rsh[1], 33), (rsh[0] + 8, 450, 28), (rsh[0] + 2, 530, 23), (rsh[0] - 34, 590, 19), (CX + 20, 620, 15)],
            ]
            self.hands = [("clasp", -60.0), ("clasp", 60.0)]
            legs = [(292, 302, 272), (348, 338, 368)]
        self.legs = []
        for hip_x, knee_x, ankle_x in legs:
            self.legs.append([
                (hip_x, 632, 84),
                (lerp(hip_x, knee_x, 0.5), 770, 70),
                (knee_x, 905, 50),
                (lerp(knee_x, ankle_x, 0.3), 995, 56),
                (lerp(knee_x, ankle_x, 0.75), 1120, 37),
                (ankle_x, 1208, 29),
            ])

    def head_point(self, p):
        return self.head(p)


def half_width(body, y):
    """Half width of the torso at height y (upper-body space)."""
    sw, ww, hw = body["shoulder"], body["waist"], body["hip"]
    table = [(350, sw), (392, sw - 5), (440, sw - 11), (528, ww), (580, (ww + hw) / 2 + 6), (625, hw), (680, hw - 2), (2000, hw - 2)]
    if y <= table[0][0]:
        return table[0][1]
    for (y0, w0), (y1, w1) in zip(table, table[1:]):
        if y <= y1:
            return lerp(w0, w1, (y - y0) / (y1 - y0))
    return table[-1][1]


def torso_outline(body, top=352.0, bottom=670.0, outset=0.0, flare=0.0, neck="skin", hem_curve=8.0,
                  shoulder=True):
    """Closed outline of the torso (or of a top worn over it)."""
    sw = body["shoulder"]
    ys = [y for y in (352, 392, 440, 485, 528, 560, 590, 625, 660, 700, 760, 820, 900, 1000, 1100, 1180) if top <= y < bottom]
    ys.append(bottom)
    left = []
    for y in ys:
        extra = flare * max(0.0, (y - 540) / max(1.0, bottom - 540))
        left.append((CX - half_width(body, y) - outset - extra, y))
    if neck == "skin":
        neck_pts = [(CX - 17, 300), (CX + 17, 300)]
    elif neck == "v":
        neck_pts = [(CX - 20, 318), (CX, 372), (CX + 20, 318)]
    elif neck == "deepv":
        neck_pts = [(CX - 22, 318), (CX, 410), (CX + 22, 318)]
    elif neck == "round":
        neck_pts = [(CX - 20, 316), (CX, 336), (CX + 20, 316)]
    elif neck == "scoop":
        neck_pts = [(CX - 36, 332), (CX, 360), (CX + 36, 332)]
    elif neck == "high":
        neck_pts = [(CX - 18, 298), (CX, 304), (CX + 18, 298)]
    else:
        raise ValueError(neck)
    pts = []
    pts.extend(reversed(left))
    if shoulder:
        pts.append((CX - sw + 10 - outset * 0.5, 337 - outset * 0.6))
        pts.append((CX - sw * 0.55, 327 - outset))
    pts.extend(neck_pts)
    if shoulder:
        pts.append((CX + sw * 0.55, 327 - outset))
        pts.append((CX + sw - 10 + outset * 0.5, 337 - outset * 0.6))
    pts.extend((2 * CX - x, y) for x, y in left)
    pts.append((CX, bottom + hem_curve))
    return smooth(pts)


def skirt_outline(body, top, hem, flare, waves=0, wave_depth=6.0):
    """Skirt from the waist line `top` to `hem`; waves>0 gives a pleated hem."""
    wt = half_width(body, top) + 3
    wh = half_width(body, min(hem, 680)) + flare
    pts = [(CX - wt, top), (CX - lerp(wt, wh, 0.45) - 2, lerp(top, hem, 0.4)), (CX - wh, hem)]
    if waves:
        for k in range(1, waves * 2):
            x = lerp(CX - wh, CX + wh, k / (waves * 2))
            dy = wave_depth if k % 2 else -1.0
            sag = 6 * math.sin(math.pi * k / (waves * 2))
            pts.append((x, hem + dy + sag))
    else:
        pts.append((CX, hem + 10))
    pts += [(CX + wh, hem), (CX + lerp(wt, wh, 0.45) + 2, lerp(top, hem, 0.4)), (CX + wt, top)]
    return smooth(pts, tension=0.8), wt, wh


def pleat_lines(pen, top, hem, wt, wh, count, colour, sw=2.0):
    for k in range(1, count):
        t = k / count
        x0 = lerp(CX - wt, CX + wt, t)
        x1 = lerp(CX - wh, CX + wh, t)
        pen.line([(x0, top + 14), (lerp(x0, x1, 0.5), lerp(top, hem, 0.5)), (x1, hem + 2)], colour, sw)


def neck_shape():
    return smooth([(CX - 17, 262), (CX - 16, 300), (CX - 19, 330), (CX, 338), (CX + 19, 330), (CX + 16, 300), (CX + 17, 262)])


def draw_neck(pen):
    pen.shape(neck_shape(), SKIN["fill"], SKIN["shade"], SKIN["line"], LINE_W, offset=(0, 14))


def draw_torso_skin(pen, body):
    pen.shape(torso_outline(body, neck="skin"), SKIN["fill"], SKIN["shade"], SKIN["line"], LINE_W, offset=(-7, -2))


def leg_outline(chain, t0=0.0, t1=1.0, wadd=0.0):
    return tube(chain, t0, t1, wadd=wadd, cap0=False, cap1=True)


def draw_legs(pen, pose):
    for chain in pose.legs:
        pen.shape(leg_outline(chain), SKIN["fill"], SKIN["shade"], SKIN["line"], LINE_W, offset=(-6, 0))
        knee = chain[2]
        pen.line([(knee[0] - 8, knee[1] + 6), (knee[0], knee[1] + 10), (knee[0] + 7, knee[1] + 5)], SKIN["shade"], 2.2)


def draw_legwear(pen, pose, kind, colour, shade, line, band=None):
    """Socks or tights over the legs; kind is one of knee, thigh, tights, short."""
    t0 = {"knee": 0.52, "thigh": 0.25, "tights": 0.0, "short": 0.86, "boot": 0.5}[kind]
    for chain in pose.legs:
        shape = leg_outline(chain, t0, 1.0, wadd=2.0 if kind != "tights" else 0.5)
        pen.shape(shape, colour, shade, line, LINE_W, offset=(-6, 0))
        if band and kind != "tights":
            pen.shape(tube(chain, t0, t0 + 0.035, wadd=3.0, cap0=False, cap1=False), band, None, line, 2.0)


def draw_shoes(pen, pose, kind, colour, shade, line, accent=None):
    for i, chain in enumerate(pose.legs):
        ax, ay = chain[-1][0], chain[-1][1]
        side = -1 if i == 0 else 1
        if kind == "boot":
            top = ay - 130
            pts = [(ax - 24, top), (ax - 22, ay - 40), (ax - 23 + side * 2, ay + 20), (ax - 27 + side * 4, SOLE_Y - 14),
                   (ax - 18 + side * 5, SOLE_Y), (ax + 18 + side * 5, SOLE_Y), (ax + 27 + side * 4, SOLE_Y - 14),
                   (ax + 23 + side * 2, ay + 20), (ax + 22, ay - 40), (ax + 24, top), (ax, top + 4)]
            pen.shape(smooth(pts, tension=0.7), colour, shade, line, LINE_W, offset=(-6, 0))
            pen.path(poly([(ax - 24, top + 14), (ax + 24, top + 14), (ax + 24, top + 24), (ax - 24, top + 24)]),
                     fill=accent or shade, stroke=line, sw=2)
            continue
        if kind == "sandal":
            # bare foot with straps
            foot = smooth([(ax - 12, ay - 6), (ax - 16, ay + 30), (ax - 20 + side * 3, SOLE_Y - 10), (ax + side * 4, SOLE_Y - 2),
                           (ax + 20 + side * 3, SOLE_Y - 10), (ax + 16, ay + 30), (ax + 12, ay - 6)])
            pen.shape(foot, SKIN["fill"], SKIN["shade"], SKIN["line"], LINE_W, offset=(-4, 0))
            pen.path(poly([(ax - 22 + side * 3, SOLE_Y - 6), (ax + 22 + side * 3, SOLE_Y - 6), (ax + 22 + side * 3, SOLE_Y + 1),
                           (ax - 22 + side * 3, SOLE_Y + 1)]), fill=colour, stroke=line, sw=2)
            pen.line([(ax - 17, ay + 36), (ax + side * 2, ay + 30), (ax + 17, ay + 36)], colour, 6)
            continue
        h = {"loafer": 62, "sneaker": 70, "flat": 56, "strap": 60}[kind]
        top = SOLE_Y - h
        pts = [(ax - 16, top), (ax - 22, top + h * 0.45), (ax - 26 + side * 4, SOLE_Y - 12), (ax - 14 + side * 5, SOLE_Y),
               (ax + 14 + side * 5, SOLE_Y), (ax + 26 + side * 4, SOLE_Y - 12), (ax + 22, top + h * 0.45), (ax + 16, top),
               (ax, top + 8)]
        pen.shape(smooth(pts, tension=0.8), colour, shade, line, LINE_W, offset=(-5, -2))
        if kind == "sneaker":
            pen.path(poly([(ax - 27 + side * 4, SOLE_Y - 12), (ax + 27 + side * 4, SOLE_Y - 12), (ax + 22 + side * 5, SOLE_Y),
                           (ax - 22 + side * 5, SOLE_Y)]), fill="#ffffff", stroke=line, sw=2)
            pen.line([(ax - 10, top + 18), (ax + 10, top + 18)], accent or line, 2.5)
            pen.line([(ax - 12, top + 28), (ax + 12, top + 28)], accent or line, 2.5)
        elif kind == "loafer":
            pen.line([(ax - 14, top + 22), (ax, top + 27), (ax + 14, top + 22)], line, 2)
        elif kind == "strap":
            pen.line([(ax - 20, top + 16), (ax + 20, top + 16)], accent or line, 4)
        pen.line([(ax - 10 + side * 6, SOLE_Y - 30), (ax + side * 8, SOLE_Y - 22)], "#ffffff", 3, opacity=0.5)


def arm_outline(chain, t0=0.0, t1=1.0, wadd=0.0, cap1=True):
    return tube(chain, t0, t1, wadd=wadd, cap0=True, cap1=cap1)


def draw_arm_skin(pen, chain):
    pen.shape(arm_outline(chain), SKIN["fill"], SKIN["shade"], SKIN["line"], LINE_W, offset=(-5, -1))


def draw_sleeve(pen, chain, t1, colour, shade, line, wadd=7.0, cuff=None, puff=False):
    w = wadd + (6 if puff else 0)
    pen.shape(arm_outline(chain, 0.0, t1, wadd=w, cap1=False), colour, shade, line, LINE_W, offset=(-6, -2))
    if cuff:
        pen.shape(arm_outline(chain, max(0.0, t1 - 0.07), t1, wadd=w + 1, cap1=False), cuff, None, line, 2.5)


def hand_shape(kind):
    """Hand outline in hand space: wrist at the origin, fingers towards +y."""
    if kind == "open":
        return smooth([(-9, -2), (-12, 14), (-22, 19), (-22, 24), (-12, 33), (-11, 46), (-7, 48), (-5, 36), (-4, 52), (0, 53),
                       (2, 38), (4, 52), (8, 51), (8, 37), (11, 47), (14, 45), (12, 24), (11, 6), (9, -2)], tension=0.8)
    if kind == "hip":
        return smooth([(-10, -2), (-12, 12), (-10, 26), (-2, 32), (8, 33), (13, 19), (11, 4), (9, -2)])
    if kind == "clasp":
        return smooth([(-9, -2), (-12, 12), (-11, 28), (-4, 36), (6, 34), (12, 22), (10, 6), (9, -2)])
    return smooth([(-9, -2), (-11, 12), (-17, 17), (-16, 24), (-11, 28), (-10, 34), (-5, 41), (3, 42), (9, 36), (11, 20),
                   (10, 6), (9, -2)])


def draw_hand(pen, chain, kind, angle, side):
    wx, wy = chain[-1][0], chain[-1][1]
    # side -1 is the viewer-left hand; the thumb points to the body
    m = translate(wx, wy) @ rotate(angle) @ scale(-side * 1.18, 1.18)
    with pen.transform(m):
        pen.shape(hand_shape(kind), SKIN["fill"], SKIN["shade"], SKIN["line"], 2.6, offset=(3, -2))
        if kind == "open":
            pass
        elif kind in ("relaxed", "clasp"):
            pen.line([(-2, 28), (4, 30)], SKIN["shade"], 1.8)


def shadow_shape(pose_idx):
    if pose_idx == 2:
        return ellipse(CX, SOLE_Y - 4, 150, 20)
    return ellipse(CX, SOLE_Y - 4, 135, 19)


def arm_box(pose, side):
    chain = pose.arms[side]
    if pose.idx == 2:
        chain = chain[:3]  # the hands meet in front of the body; only the upper arm is "arm"
    pts = [(j[0], j[1]) for j in sample_chain(chain)]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs) - 18, min(ys) - 18, max(xs) + 18, max(ys) + 50
