"""Head, hair and faces, drawn in head space (head centre near (320, 200)).

The base picture carries the skin of the head and the hair behind it; the
face picture carries the front hair and every feature, so that a face can
change the fringe too (wet hair, goggles, a mask).
"""
import math

from geometry import lerp, lerp2, tube, strand_edge, arc_pts
from svgpen import smooth, poly, ellipse, mirror_x, translate, rotate, scale, concat
from body import SKIN, LINE_W, CX

EYE_Y = 226.0
EYE_DX = 33.0  # eye centre distance from the face's middle
MOUTH_Y = 268.0
LASH = "#2b1b26"
MOUTH_LINE = "#7a3434"
MOUTH_IN = "#a8323f"
TONGUE = "#f27a8a"
TEAR = "#7cc8ff"


def face_outline():
    left = [(250, 160), (249, 206), (253, 242), (268, 270), (294, 290)]
    pts = [(CX, 104), (270, 116)] + left + [(CX, 298)] + [(2 * CX - x, y) for x, y in reversed(left)] + [(370, 116)]
    return smooth(pts)


def draw_head_skin(pen):
    for m in (None, mirror_x(CX)):
        with pen.transform(m or translate(0, 0)):
            pen.shape(ellipse(253, 226, 10, 17, -8), SKIN["fill"], SKIN["shade"], SKIN["line"], 2.6, offset=(3, 0))
    pen.shape(face_outline(), SKIN["fill"], SKIN["shade"], SKIN["line"], LINE_W, offset=(-5, -4))


# ---- skinning: long hair follows the head at the top and gravity below ----


def skin_point(pose, p):
    y = p[1]
    h = pose.head(p)
    if y <= 260:
        return h
    u = pose.upper(p)
    if y <= 480:
        return lerp2(h, u, (y - 260) / 220)
    if y <= 820:
        return lerp2(u, p, (y - 480) / 340)
    return p


def skin_cmds(pose, cmds):
    return [(c[0],) + tuple(skin_point(pose, p) for p in c[1:]) for c in cmds]


# ---- hair ----------------------------------------------------------------


def hair_shape(pen, cmds, hair, offset=(-5, -7), sw=LINE_W, strands=None, ring=None):
    def extra():
        if strands:
            for s in strands:
                pen.line(s, hair["shade"], 2.2)
        if ring:
            pen.line(ring, hair["light"], 7, opacity=0.85)
    fill = pen.linear([(0, hair["light"]), (0.35, hair["base"]), (1, hair["base2"])])
    pen.shape(cmds, fill, hair["shade"], hair["line"], sw, offset=offset, extra=extra)


def cap_points(vol):
    return [(246 - vol * 0.3, 212), (236 - vol, 160), (246 - vol * 0.9, 118), (276 - vol * 0.5, 88 - vol * 0.5),
            (CX, 76 - vol * 0.8), (364 + vol * 0.5, 88 - vol * 0.5), (394 + vol * 0.9, 118), (404 + vol, 160),
            (394 + vol * 0.3, 212)]


BANGS = {
    "swept": [(394, 212, "t"), (384, 160, "n"), (376, 202, "t"), (362, 142, "n"), (350, 192, "t"), (338, 134, "n"),
              (322, 188, "t"), (306, 128, "n"), (294, 194, "t"), (280, 140, "n"), (268, 202, "t"), (256, 152, "n"),
              (246, 212, "t")],
    "soft": [(396, 216, "t"), (388, 170, "n"), (380, 194, "t"), (366, 158, "n"), (352, 190, "t"), (338, 160, "n"),
             (322, 192, "t"), (306, 158, "n"), (290, 190, "t"), (276, 158, "n"), (262, 196, "t"), (252, 170, "n"),
             (244, 216, "t")],
    "spiky": [(394, 206, "t"), (386, 150, "n"), (374, 188, "t"), (360, 136, "n"), (346, 182, "t"), (334, 128, "n"),
              (318, 180, "t"), (304, 128, "n"), (290, 186, "t"), (276, 140, "n"), (262, 194, "t"), (254, 150, "n"),
              (246, 206, "t")],
    "blunt": [(396, 204, "t"), (390, 186, "n"), (380, 196, "t"), (370, 184, "n"), (358, 196, "t"), (346, 184, "n"),
              (334, 196, "t"), (322, 184, "n"), (308, 196, "t"), (296, 184, "n"), (284, 196, "t"), (272, 184, "n"),
              (260, 196, "t"), (250, 186, "n"), (244, 204, "t")],
    "wet": [(394, 218, "t"), (386, 166, "n"), (378, 204, "t"), (364, 150, "n"), (350, 200, "t"), (338, 150, "n"),
            (322, 202, "t"), (306, 150, "n"), (290, 200, "t"), (276, 152, "n"), (262, 206, "t"), (252, 168, "n"),
            (246, 218, "t")],
}


def draw_side_locks(pen, style, hair):
    kind = style["locks"]
    for m in (translate(0, 0), mirror_x(CX)):
        with pen.transform(m):
            if kind == "long":
                chain = [(252, 160, 30), (244, 250, 30), (250, 330, 22), (244, 400, 2)]
                cmds = tube(chain, wadd=0)
            elif kind == "bob":
                chain = [(256, 150, 40), (242, 240, 46), (246, 310, 38), (266, 346, 4)]
                cmds = tube(chain)
            elif kind == "short":
                chain = [(254, 160, 28), (247, 236, 24), (256, 292, 2)]
                cmds = tube(chain)
            else:  # hime cut, square ends
                chain = [(256, 160, 32), (250, 250, 32), (251, 332, 30)]
                cmds = tube(chain, cap1=False)
            hair_shape(pen, cmds, hair, offset=(-5, 0), strands=[[(chain[0][0], chain[0][1] + 30), (chain[1][0] + 2, chain[1][1] + 10)]])


def draw_front_hair(pen, style, hair, bangs=None, wet=False):
    draw_side_locks(pen, style, hair)
    vol = style.get("volume", 6)
    top = cap_points(vol)
    edge = BANGS[bangs or style["bangs"]]
    cmds = smooth(top, closed=False) + strand_edge(edge, start_cmd=False) + [("Z",)]
    # the fringe casts a soft shadow on the forehead
    with pen.clip(face_outline()):
        with pen.transform(translate(2, 9)):
            pen.path(cmds, fill=SKIN["shade"], opacity=0.8)
    notches = [p for p in edge if p[2] == "n"]
    strands = [[(lerp(CX, n[0], 0.5), 96), (lerp(CX, n[0], 0.85), 120), (n[0], n[1] - 6)] for n in notches]
    ring = [(264, 136), (290, 120), (CX, 116), (350, 120), (376, 136)]
    if wet:
        ring = None
    hair_shape(pen, cmds, hair, strands=strands, ring=ring)
    if ring:
        for x in (282, 310, 338, 362):
            pen.path(poly([(x - 5, 124 - abs(x - CX) * 0.12), (x, 140 - abs(x - CX) * 0.12), (x + 5, 124 - abs(x - CX) * 0.12)]),
                     fill=hair["light"], opacity=0.85)


def draw_back_hair(pen, style, hair, pose):
    kind = style["back"]
    if kind == "twintails":
        back = [(CX, 92), (250, 124), (236, 200), (240, 290), (262, 326), (CX, 334), (378, 326), (400, 290), (404, 200), (390, 124)]
        hair_shape(pen, skin_cmds(pose, smooth(back)), hair)
        for m in (translate(0, 0), mirror_x(CX)):
            chain = [(256, 120, 36), (206, 176, 78), (170, 320, 96), (184, 500, 86), (160, 680, 70), (176, 860, 34), (196, 940, 2)]
            pts = [(j[0], j[1]) for j in chain]
            strands = [[m(p) for p in [(200, 200), (176, 340), (190, 520), (170, 700)]],
                       [m(p) for p in [(222, 190), (206, 330), (214, 500), (192, 690), (190, 820)]]]
            cmds = [(c[0],) + tuple(m(p) for p in c[1:]) for c in tube(chain)]
            hair_shape(pen, skin_cmds(pose, cmds), hair, offset=(-8 if m.a > 0 else 8, -6),
                       strands=[[skin_point(pose, p) for p in s] for s in strands])
    elif kind == "bob":
        back = [(CX, 84), (248, 108), (224, 190), (222, 272), (232, 334), (258, 356), (292, 346), (CX, 342), (348, 346),
                (382, 356), (408, 334), (418, 272), (416, 190), (392, 108)]
        hair_shape(pen, skin_cmds(pose, smooth(back)), hair)
    elif kind == "ponytail":
        back = [(CX, 92), (250, 124), (236, 200), (240, 280), (262, 312), (CX, 318), (378, 312), (400, 280), (404, 200), (390, 124)]
        chain = [(352, 92, 40), (420, 66, 70), (470, 120, 80), (482, 240, 72), (462, 380, 56), (476, 500, 28), (492, 560, 2)]
        strands = [[(430, 90), (462, 160), (466, 280), (452, 400)], [(410, 100), (446, 190), (448, 320)]]
        hair_shape(pen, skin_cmds(pose, tube(chain)), hair, offset=(-8, -6),
                   strands=[[skin_point(pose, p) for p in s] for s in strands])
        hair_shape(pen, skin_cmds(pose, smooth(back)), hair)
    else:  # long straight
        left = [(250, 108), (228, 190), (216, 320), (210, 500), (208, 680), (212, 842)]
        cut = [(236, 858), (262, 848), (290, 860), (CX, 852), (350, 860), (378, 848), (404, 858)]
        pts = [(CX, 82)] + left + cut + [(2 * CX - x, y) for x, y in reversed(left)]
        strands = [[(250, 200), (238, 420), (236, 700), (240, 840)], [(390, 200), (402, 420), (404, 700), (400, 840)],
                   [(272, 330), (270, 600), (276, 820)], [(368, 330), (370, 600), (364, 820)]]
        hair_shape(pen, skin_cmds(pose, smooth(pts, tension=0.9)), hair, offset=(-8, -6),
                   strands=[[skin_point(pose, p) for p in s] for s in strands])


# ---- eyes ----------------------------------------------------------------


def _eye_top(open_, tilt, shape):
    base = [(268, 219), (276, 207), (290, 203), (302, 208), (307, 219)]
    if shape.get("sharp"):
        base = [(266, 214), (275, 206), (290, 204), (302, 209), (307, 220)]
    if shape.get("droop"):
        base = [(268, 224), (276, 209), (290, 203), (302, 207), (306, 217)]
    out = []
    for x, y in base:
        y = lerp(y, 238, 1 - open_)
        y += tilt * (x - 287) / 20.0
        out.append((x, y))
    return out


def draw_open_eye(pen, iris, open_=1.0, tilt=0.0, look=(0.0, 0.0), iris_scale=1.0, shape=None, sparkle=True):
    """The viewer-left eye; the right one is drawn mirrored."""
    shape = shape or {}
    top = _eye_top(open_, tilt, shape)
    bottom = [(300, 240), (288, 245), (275, 240)]
    sclera = smooth(top + bottom, tension=0.9)
    pen.shape(sclera, "#ffffff", "#dde2f2", None, offset=(0, 6))
    with pen.clip(sclera):
        cx, cy = 288 + look[0], 226 + look[1]
        rx, ry = 13 * iris_scale, 18 * iris_scale
        grad = pen.linear([(0, iris["dark"]), (0.55, iris["base"]), (1, iris["light"])])
        pen.path(ellipse(cx, cy, rx, ry), fill=grad, stroke=iris["dark"], sw=2)
        pen.path(ellipse(cx, cy + 1, rx * 0.42, ry * 0.48), fill=iris["pupil"])
        pen.path(ellipse(cx, cy + ry * 0.55, rx * 0.7, ry * 0.28), fill=iris["light"], opacity=0.7)
        pen.path(smooth(top + [(307, 200), (268, 200)], tension=0.5), fill=iris["dark"], opacity=0.25)
        if sparkle:
            pen.path(ellipse(cx - 5 * iris_scale, cy - 7 * iris_scale, 5 * iris_scale, 6 * iris_scale, -20), fill="#ffffff")
            pen.path(ellipse(cx + 5 * iris_scale, cy + 8 * iris_scale, 2.2, 2.2), fill="#ffffff")
    lash = list(top)
    pen.line([(lash[0][0] - 3, lash[0][1] + 1)] + lash, LASH, 4.6)
    pen.path(poly([(lash[0][0] + 2, lash[0][1] - 1), (lash[0][0] - 7, lash[0][1] - 6), (lash[0][0] - 1, lash[0][1] + 4)]),
             fill=LASH, stroke=LASH, sw=1.5)
    pen.line([(278, 243), (290, 246), (298, 243)], LASH, 1.7, opacity=0.7)


def draw_closed_eye(pen, kind):
    if kind == "happy":
        pen.line([(268, 232), (287, 214), (306, 230)], LASH, 4.6)
    elif kind == "calm":
        pen.line([(268, 224), (287, 234), (306, 224)], LASH, 4.6)
        pen.line([(270, 226), (264, 222)], LASH, 3)
    elif kind == "shut":
        pen.line([(270, 214), (300, 226), (272, 238)], LASH, 4.6, smooth_it=False)
    elif kind == "swirl":
        pts = [(288 + r * math.cos(a), 226 + r * 1.1 * math.sin(a)) for a, r in
               ((k * 0.55, 2 + k * 0.75) for k in range(22))]
        pen.path(ellipse(288, 226, 18, 20), fill="#ffffff", stroke=LASH, sw=2.5)
        pen.line(pts, LASH, 2.6)


def draw_brow(pen, hair, raise_=0.0, inner=0.0):
    # inner > 0 drops the inner end (angry), < 0 lifts it (worried)
    pts = [(272, 192 - raise_), (286, 187 - raise_ + inner * 0.3), (302, 190 - raise_ + inner)]
    pen.line(pts, hair["line"], 3.6)


def eyes_pair(pen, draw_left, draw_right=None):
    draw_left(pen, False)
    with pen.transform(mirror_x(CX)):
        (draw_right or draw_left)(pen, True)


# ---- mouths --------------------------------------------------------------


def draw_mouth(pen, kind):
    y = MOUTH_Y
    if kind == "small":
        pen.line([(311, y - 1), (320, y + 2), (329, y - 1)], MOUTH_LINE, 2.6)
    elif kind == "frown":
        pen.line([(311, y + 3), (320, y - 1), (329, y + 3)], MOUTH_LINE, 2.6)
    elif kind == "smile":
        m = smooth([(306, y - 4), (320, y - 3), (334, y - 4), (328, y + 8), (320, y + 11), (312, y + 8)], tension=0.8)
        pen.shape(m, MOUTH_IN, None, MOUTH_LINE, 2.4,
                  extra=lambda: pen.path(ellipse(320, y + 11, 9, 5), fill=TONGUE))
    elif kind == "laugh":
        m = smooth([(302, y - 6), (320, y - 5), (338, y - 6), (332, y + 12), (320, y + 18), (308, y + 12)], tension=0.8)
        pen.shape(m, MOUTH_IN, None, MOUTH_LINE, 2.4,
                  extra=lambda: pen.path(ellipse(320, y + 18, 13, 8), fill=TONGUE))
    elif kind == "o":
        pen.shape(ellipse(320, y + 3, 6.5, 8.5), MOUTH_IN, None, MOUTH_LINE, 2.4,
                  extra=lambda: pen.path(ellipse(320, y + 10, 5, 3), fill=TONGUE))
    elif kind == "angry":
        m = smooth([(307, y + 5), (320, y - 3), (333, y + 5), (320, y + 9)], tension=0.7)
        pen.shape(m, MOUTH_IN, None, MOUTH_LINE, 2.4,
                  extra=lambda: pen.path(poly([(306, y - 6), (334, y - 6), (334, y + 2), (306, y + 2)]), fill="#ffffff"))
    elif kind == "wavy":
        pen.line([(306, y + 1), (311, y - 2), (316, y + 2), (321, y - 2), (326, y + 2), (331, y - 2), (335, y + 1)], MOUTH_LINE, 2.4)
    elif kind == "cat":
        pen.line([(306, y - 3), (313, y + 3), (320, y - 2), (327, y + 3), (334, y - 3)], MOUTH_LINE, 2.6)
    elif kind == "wail":
        m = smooth([(303, y + 2), (312, y - 5), (320, y - 2), (328, y - 5), (337, y + 2), (330, y + 14), (320, y + 17), (310, y + 14)],
                   tension=0.8)
        pen.shape(m, MOUTH_IN, None, MOUTH_LINE, 2.4,
                  extra=lambda: pen.path(ellipse(320, y + 17, 11, 6), fill=TONGUE))
    elif kind == "grin":
        m = smooth([(305, y - 3), (320, y - 1), (336, y - 7), (330, y + 6), (318, y + 8)], tension=0.8)
        pen.shape(m, MOUTH_IN, None, MOUTH_LINE, 2.4,
                  extra=lambda: pen.path(poly([(300, y - 10), (340, y - 10), (340, y - 1), (300, y - 1)]), fill="#ffffff"))


def draw_nose(pen):
    pen.line([(318, 249), (321, 252)], SKIN["line"], 2.2)


def draw_blush(pen, strength, hatch=False):
    for x in (272, 368):
        pen.path(ellipse(x, 254, 17, 7.5), fill=SKIN["blush"], opacity=0.18 + 0.4 * strength)
        if hatch:
            for k in range(3):
                xx = x - 9 + k * 8
                pen.line([(xx + 3, 249), (xx - 3, 259)], "#e0506a", 2.0)


def draw_tears(pen, stream):
    for m in (translate(0, 0), mirror_x(CX)):
        with pen.transform(m):
            if stream:
                t = smooth([(272, 240), (266, 262), (263, 290), (268, 312), (275, 290), (280, 262), (284, 244)], tension=0.9)
                pen.shape(t, TEAR, None, "#3a8ad0", 2.0)
                pen.line([(271, 258), (269, 282)], "#ffffff", 2.5, opacity=0.8)
                pen.path(ellipse(260, 322, 4, 5.5), fill=TEAR, stroke="#3a8ad0", sw=1.5)
            else:
                pen.path(smooth([(270, 238), (264, 252), (270, 258), (276, 252)]), fill=TEAR, stroke="#3a8ad0", sw=1.6)
                break


def draw_anger_mark(pen):
    cx, cy = 376, 150
    for a in (45, 135, 225, 315):
        r = math.radians(a)
        p = (cx + 9 * math.cos(r), cy + 9 * math.sin(r))
        q = (cx + 3 * math.cos(r), cy + 3 * math.sin(r))
        pen.line([(p[0] + 5 * math.cos(r + 1.57), p[1] + 5 * math.sin(r + 1.57)), q,
                  (p[0] + 5 * math.cos(r - 1.57), p[1] + 5 * math.sin(r - 1.57))], "#e0283a", 3.4)


def draw_sweat(pen):
    pen.shape(smooth([(388, 160), (381, 180), (388, 188), (395, 180)]), "#bfe6ff", None, "#4a9ad8", 2.0)


def draw_star(pen, cx, cy, r, fill, line):
    pts = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    pen.path(poly(pts), fill=fill, stroke=line, sw=1.6)


EXPRESSIONS = [
    # eyes, mouth, brows (raise, inner), blush, extras
    dict(eyes="open", open=1.0, mouth="small", brow=(0, 0), blush=0.2),
    dict(eyes="open", open=0.95, mouth="smile", brow=(2, -1), blush=0.35),
    dict(eyes="happy", mouth="laugh", brow=(4, -2), blush=0.45),
    dict(eyes="open", open=1.08, iris=0.78, mouth="o", brow=(9, -2), blush=0.15),
    dict(eyes="open", open=0.8, tilt=6, mouth="angry", brow=(-2, 9), blush=0.2, anger=True),
    dict(eyes="open", open=0.72, tilt=-4, look=(0, 4), mouth="frown", brow=(2, -8), blush=0.15, tear=True),
    dict(eyes="open", open=0.85, look=(-5, 2), mouth="wavy", brow=(3, -6), blush=1.0, hatch=True, sweat=True),
    dict(eyes="wink", mouth="smile", brow=(3, -1), blush=0.4, sparkle=True),
    dict(eyes="shut", mouth="wail", brow=(3, -9), blush=0.4, stream=True),
]


def draw_features(pen, style, iris, hair, expr):
    shape = style.get("eye_shape", {})
    kind = expr["eyes"]
    if kind == "open":
        def one(p, mirrored):
            look = expr.get("look", (0, 0))
            if mirrored:
                look = (-look[0], look[1])
            draw_open_eye(p, iris, expr.get("open", 1.0), expr.get("tilt", 0.0), look, expr.get("iris", 1.0), shape)
        eyes_pair(pen, one)
    elif kind == "wink":
        eyes_pair(pen, lambda p, m: draw_open_eye(p, iris, 1.0, 0.0, (0, 0), 1.0, shape),
                  lambda p, m: draw_closed_eye(p, "happy"))
    else:
        eyes_pair(pen, lambda p, m: draw_closed_eye(p, kind))
    if not expr.get("no_brows"):
        raise_, inner = expr["brow"]
        eyes_pair(pen, lambda p, m: draw_brow(p, hair, raise_, inner))
    draw_nose(pen)
    draw_blush(pen, expr.get("blush", 0.2), expr.get("hatch", False))
    draw_mouth(pen, expr["mouth"])
    if expr.get("tear"):
        draw_tears(pen, False)
    if expr.get("stream"):
        draw_tears(pen, True)
    if expr.get("anger"):
        draw_anger_mark(pen)
    if expr.get("sweat"):
        draw_sweat(pen)
    if expr.get("steam"):
        for x in (236, 404):
            pen.line([(x, 180), (x - 6, 166), (x + 2, 154), (x - 4, 140)], "#ffffff", 4, opacity=0.9)
    if expr.get("sparkle"):
        draw_star(pen, 392, 204, 9, "#fff3a0", "#d0a030")
