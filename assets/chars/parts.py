"""Every part picture of every heroine, as a drawing on a fresh pen.

The part lists and their order follow the character's selection tables:
bases pose*4+cloth, faces facial+9*group plus fixed special faces, and the
kabuse/option numbers the tables can yield.
"""
import math

import body as B
import head as H
import outfits as O
from cast import CAST
from geometry import tube
CX = B.CX
from svgpen import Pen, scale, smooth, poly, ellipse, mirror_x, translate, rotate

CANVAS = (640, 1280)
HIT_TYPES = ["Face", "Arm", "Breast", "Waist", "Leg"]


def char_matrix(ch):
    return scale(ch["scale"], ch["scale"], B.CX, B.SOLE_Y)


def pose_of(ch, pose_idx):
    return B.Pose(pose_idx, ch["body"])


# ---- base ------------------------------------------------------------------


def draw_base(pen, ch, pose_idx, cloth_idx):
    pose = pose_of(ch, pose_idx)
    o = ch["clothes"][cloth_idx]
    body = ch["body"]
    with pen.transform(char_matrix(ch)):
        H.draw_back_hair(pen, ch, ch["hair"], pose)
        for f in o["back"]:
            f(pen, body, pose)
        B.draw_legs(pen, pose)
        if o["legwear"]:
            lw = o["legwear"]
            B.draw_legwear(pen, pose, lw["kind"], lw["col"]["fill"], lw["col"]["shade"], lw["col"]["line"], lw["band"])
        if o["shoes"]:
            s = o["shoes"]
            B.draw_shoes(pen, pose, s["kind"], s["col"]["fill"], s["col"]["shade"], s["col"]["line"], s["accent"])
        with pen.transform(pose.upper):
            B.draw_neck(pen)
            B.draw_torso_skin(pen, body)
            for f in o["lower"]:
                f(pen, body, pose)
            if o["skirt"] and not o["skirt_over"]:
                O.draw_skirt(pen, body, o["skirt"])
            O.draw_top(pen, body, o)
            if o["skirt"] and o["skirt_over"]:
                O.draw_skirt(pen, body, o["skirt"])
            for f in o["details"]:
                f(pen, body, pose)
            for side, chain in enumerate(pose.arms):
                sgn = -1 if side == 0 else 1
                B.draw_arm_skin(pen, chain)
                sl = o["sleeve"]
                if sl:
                    B.draw_sleeve(pen, chain, sl["t1"], sl["col"]["fill"], sl["col"]["shade"], sl["col"]["line"],
                                  wadd=sl["wadd"], cuff=sl["cuff"], puff=sl["puff"])
                kind, angle = pose.hands[side]
                B.draw_hand(pen, chain, kind, angle, sgn)
            for f in o["arm_details"]:
                f(pen, body, pose)
        with pen.transform(pose.head):
            H.draw_head_skin(pen)


def draw_shadow(pen, ch, pose_idx):
    with pen.transform(char_matrix(ch)):
        pen.path(B.shadow_shape(pose_idx), fill="#1a1030", opacity=0.22)


# ---- faces -----------------------------------------------------------------


def draw_goggles(pen):
    pen.path(smooth([(238, 150), (CX, 126), (402, 150), (402, 162), (CX, 140), (238, 162)], tension=0.6),
             fill="#3a78c8", stroke="#1a3a6a", sw=2.5)
    for x in (290, 350):
        pen.path(ellipse(x, 140, 25, 17, 0), fill="#bfe8ff", stroke="#1a3a6a", sw=3.5)
        pen.path(ellipse(x - 8, 134, 8, 5, -20), fill="#ffffff", opacity=0.9)
    pen.path(poly([(312, 138), (328, 138), (328, 146), (312, 146)]), fill="#3a78c8", stroke="#1a3a6a", sw=2)


def draw_droplets(pen):
    for x, y in ((262, 176), (300, 196), (356, 186), (382, 204), (250, 248)):
        pen.path(smooth([(x, y - 7), (x - 4, y + 2), (x, y + 6), (x + 4, y + 2)]), fill="#e4f6ff", stroke="#6ab4e8", sw=1.4)


def draw_mask(pen):
    outer = smooth([(244, 206), (262, 196), (300, 200), (CX, 210), (340, 200), (378, 196), (396, 206), (404, 226), (384, 250),
                    (350, 252), (CX, 238), (290, 252), (256, 250), (236, 226)], tension=0.8)
    holes = []
    for m in (translate(0, 0), mirror_x(B.CX)):
        hole = smooth([(266, 218), (286, 206), (306, 216), (302, 240), (286, 246), (270, 238)], tension=0.9)
        holes += [(c[0],) + tuple(m(p) for p in c[1:]) for c in hole]
    pen.path(outer + holes, fill="#7a0e24", stroke="#e6c060", sw=2.5, evenodd=True)
    for x in (252, 388):
        pen.path(ellipse(x, 210, 4, 4), fill="#e6c060")
    H.draw_star(pen, B.CX, 222, 6, "#e6c060", "#9a7420")


def draw_face_paint(pen):
    for m in (translate(0, 0), mirror_x(B.CX)):
        with pen.transform(m):
            pen.path(poly([(262, 250), (282, 246), (264, 258)]), fill="#38a048", stroke="#1a5a24", sw=1.5)


def face_variant(ch, group):
    """What group 2/3 changes for this heroine: (bangs, extras before/after features, expression tweaks)."""
    key = ch["key"]
    if key == "slm" and group >= 2:
        return dict(bangs="wet", wet=True, after=[draw_goggles, draw_droplets])
    if key == "yrn" and group >= 2:
        return dict(after=[draw_mask], no_brows=True)
    return {}


def draw_face(pen, ch, pose_idx, expr, variant=None):
    variant = variant or {}
    pose = pose_of(ch, pose_idx)
    with pen.transform(char_matrix(ch) @ pose.head):
        H.draw_front_hair(pen, ch, ch["hair"], variant.get("bangs"), variant.get("wet", False))
        e = dict(expr)
        if variant.get("no_brows"):
            e["no_brows"] = True
        H.draw_features(pen, ch, ch["iris"], ch["hair"], e)
        for f in variant.get("after", []):
            f(pen)


SPECIAL = {
    # Selma, previous-life costume, facial 6: flustered
    "slm_flustered": dict(eyes="swirl", mouth="wavy", brow=(4, -7), blush=1.0, hatch=True, steam=True),
    # Tilka, previous-life costume, facial 0: a ranger's grin
    "tlk_heroic": dict(eyes="open", open=0.9, tilt=3, mouth="grin", brow=(-1, 5), blush=0.3),
}


def face_list(ch):
    """[(name, pose_idx, expression, variant)] in face-index order."""
    key = ch["key"]
    groups = {"vne": 2, "slm": 4, "tlk": 2, "yrn": 4}[key]
    out = []
    for g in range(groups):
        pose_idx = 2 if g % 2 else 0
        variant = face_variant(ch, g)
        for f, expr in enumerate(H.EXPRESSIONS):
            out.append(("face_g%d_f%d" % (g, f), pose_idx, expr, variant))
    if key == "slm":
        out.append(("face_36_costume", 0, SPECIAL["slm_flustered"], {"steam": True}))
    if key == "tlk":
        out.append(("face_18_costume", 0, SPECIAL["tlk_heroic"], {"after": [draw_face_paint]}))
        out.append(("face_19_costume", 2, SPECIAL["tlk_heroic"], {"after": [draw_face_paint]}))
    return out


# ---- kabuses and options ---------------------------------------------------


def hair_bow(pen, cx, cy, col, size=1.0, angle=0.0, tails=True):
    with pen.transform(translate(cx, cy) @ rotate(angle) @ scale(size)):
        if tails:
            for d in (-1, 1):
                t = smooth([(d * 2, 4), (d * 14, 40), (d * 6, 44), (d * -2, 8)], tension=0.7)
                pen.shape(t, col["fill"], col["shade"], col["line"], 2.5, offset=(-3, -2))
        for d in (-1, 1):
            w = smooth([(0, 0), (d * 30, -18), (d * 36, 4), (d * 28, 18), (0, 4)], tension=0.7)
            pen.shape(w, col["fill"], col["shade"], col["line"], 2.8, offset=(-4 * d, -3))
            pen.line([(d * 6, 1), (d * 22, -6)], col["shade"], 2)
        pen.shape(ellipse(0, 2, 8, 10), col["fill"], col["shade"], col["line"], 2.8, offset=(-2, -2))


def vne_ties(pen):
    col = O.cloth("#26202e", 0.7, 0.3)
    for m in (translate(0, 0), mirror_x(B.CX)):
        with pen.transform(m):
            hair_bow(pen, 254, 122, col, 0.8, -25, tails=False)
            pen.path(ellipse(254, 123, 5.5, 5.5), fill="#e23a52", stroke="#6a0a1a", sw=1.8)


def vne_flustered_marks(pen):
    vne_ties(pen)
    for k in range(3):
        pen.line([(410 + k * 10, 232), (402 + k * 10, 250)], "#e0506a", 3)
    heart = smooth([(440, 128), (430, 114), (440, 108), (448, 118), (456, 108), (466, 114), (456, 128), (448, 140)], tension=0.7)
    pen.path(heart, fill="#ff7a92", stroke="#b02a4a", sw=2.2)
    H.draw_sweat(pen)


def slm_clip(pen):
    with pen.transform(rotate(-30, 270, 150)):
        pen.path(poly([(246, 146), (294, 146), (294, 156), (246, 156)]), fill="#e6c060", stroke="#8a6a20", sw=2)
    H.draw_star(pen, 262, 140, 13, "#7ab8ff", "#1a4a9a")


def slm_circlet(pen):
    pen.path(smooth([(238, 150), (CX, 132), (402, 150), (402, 160), (CX, 142), (238, 160)], tension=0.6),
             fill="#f0cc6a", stroke="#8a6a20", sw=2.5)
    pen.path(smooth([(CX, 124), (CX - 12, 142), (CX, 160), (CX + 12, 142)], tension=0.4), fill="#4a8ae8", stroke="#1a3a8a", sw=2.5)
    pen.path(ellipse(CX - 3, 136, 3, 5), fill="#ffffff", opacity=0.8)
    for d in (-1, 1):
        w = smooth([(CX + d * 80, 150), (CX + d * 108, 118), (CX + d * 102, 142), (CX + d * 112, 136), (CX + d * 96, 160)], tension=0.6)
        pen.path(w, fill="#ffffff", stroke="#7a8ab0", sw=2.2)


def slm_flower(pen):
    cx, cy = 396, 170
    for k in range(5):
        a = math.radians(k * 72 - 90)
        pen.path(ellipse(cx + 13 * math.cos(a), cy + 13 * math.sin(a), 11, 8, k * 72), fill="#ff7aa0", stroke="#b02a5a", sw=2)
    pen.path(ellipse(cx, cy, 6, 6), fill="#ffe27a", stroke="#b07a20", sw=1.8)


def tlk_pins(pen):
    for a, c in ((-35, "#38ae48"), (35, "#38ae48")):
        with pen.transform(rotate(a, 368, 150)):
            pen.path(poly([(348, 146), (390, 146), (390, 154), (348, 154)]), fill=c, stroke="#145a20", sw=2)
    H.draw_star(pen, 270, 142, 11, "#ffe27a", "#b07a20")


def yrn_ribbon(pen):
    hair_bow(pen, 384, 110, O.cloth("#d0243a", 0.78, 0.4), 1.05, 28)


def with_head(ch, pose_idx, fn):
    def draw(pen):
        pose = pose_of(ch, pose_idx)
        with pen.transform(char_matrix(ch) @ pose.head):
            fn(pen)
    return draw


def kabuse_list(ch):
    key = ch["key"]
    if key == "vne":
        return [("kabuse_0", with_head(ch, 0, vne_ties)), ("kabuse_1", with_head(ch, 2, vne_ties)),
                ("kabuse_2", with_head(ch, 0, vne_flustered_marks))]
    if key == "slm":
        return [("kabuse_0", with_head(ch, 0, slm_clip)), ("kabuse_1", with_head(ch, 0, slm_circlet)),
                ("kabuse_2", with_head(ch, 2, slm_clip)), ("kabuse_3", with_head(ch, 2, slm_circlet)),
                ("kabuse_4", with_head(ch, 2, slm_clip)), ("kabuse_5", with_head(ch, 2, slm_flower))]
    if key == "tlk":
        return [("kabuse_0", with_head(ch, 0, tlk_pins)), ("kabuse_1", with_head(ch, 2, tlk_pins))]
    return [("kabuse_0", with_head(ch, 0, yrn_ribbon)), ("kabuse_1", with_head(ch, 2, yrn_ribbon))]


def familiar(cx, cy, tilt):
    def draw(pen):
        with pen.transform(translate(cx, cy) @ rotate(tilt)):
            pen.path(ellipse(0, 0, 42, 42), fill=pen.radial([(0, "#ffd0d8", 0.7), (1, "#ff6a8a", 0)]))
            for d in (-1, 1):
                w = smooth([(d * 10, -4), (d * 44, -26), (d * 40, -6), (d * 50, 2), (d * 30, 10), (d * 10, 6)], tension=0.7)
                pen.path(w, fill="#f4f0ff", stroke="#6a5a9a", sw=2.2)
            gem = smooth([(0, -26), (-15, -2), (0, 26), (15, -2)], tension=0.3)
            pen.shape(gem, "#ff4a64", "#b0142e", "#5a0a18", 2.6, offset=(-4, -4))
            pen.path(poly([(-4, -14), (-9, -2), (-3, -4)]), fill="#ffffff", opacity=0.85)
            for x, y, r in ((-30, -38, 6), (34, 30, 5), (-26, 36, 4)):
                H.draw_star(pen, x, y, r, "#fff3a0", "#d0a030")
    return draw


def option_list(ch):
    if ch["key"] != "yrn":
        return []
    return [("option_0", familiar(510, 330, -8)), ("option_1", familiar(500, 300, 8))]


# ---- hit areas -------------------------------------------------------------


def _box(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return [min(xs), min(ys), max(xs), max(ys)]


def _rect(ch, box):
    x0, y0, x1, y1 = box
    x0, y0 = max(0, x0), max(0, y0)
    x1, y1 = min(CANVAS[0], x1), min(CANVAS[1], y1)
    return [int(round(x0)), int(round(y0)), int(round(x1 - x0)), int(round(y1 - y0))]


def hits_for(ch, pose_idx, also=None):
    m = char_matrix(ch)
    pose = pose_of(ch, pose_idx)
    sw = ch["body"]["shoulder"]
    hw = ch["body"]["hip"]
    face = [m(pose.head(p)) for p in ((244, 86), (396, 86), (244, 300), (396, 300))]
    arm_pts = []
    for p in (pose, also) if also else (pose,):
        bx = B.arm_box(p, 1)
        arm_pts += [m(p.upper((x, y))) for x in (bx[0], bx[2]) for y in (bx[1], bx[3])]
    breast = [m(pose.upper(p)) for p in ((B.CX - sw + 22, 340), (B.CX + sw - 22, 340), (B.CX - sw + 22, 470), (B.CX + sw - 22, 470))]
    arm_box = _box(arm_pts)
    # the arm area sits beside the body, so it does not swallow the chest and waist areas
    arm_box[0] = max(arm_box[0], _box(breast)[2] - 12)
    arm_box[1] = max(arm_box[1], _box(face)[3] + 30)
    waist = [m(pose.upper(p)) for p in ((B.CX - hw, 470), (B.CX + hw, 470), (B.CX - hw, 660), (B.CX + hw, 660))]
    leg_pts = []
    for chain in pose.legs:
        for x, y, w in chain:
            leg_pts += [m((x - w / 2 - 10, max(y, 670))), m((x + w / 2 + 10, max(y, 670)))]
    leg_pts.append(m((B.CX, B.SOLE_Y)))
    boxes = [_box(face), arm_box, _box(breast), _box(waist), _box(leg_pts)]
    return [{"type": t, "rect": _rect(ch, b)} for t, b in zip(HIT_TYPES, boxes)]


# ---- the whole list --------------------------------------------------------


def character_parts(ch):
    """(template_without_sprites, [(list_name, part_name, draw_fn)])."""
    items = []
    for p in range(2):
        items.append(("shadows", "shadow_%d" % p, lambda pen, p=p: draw_shadow(pen, ch, 2 if p else 0)))
    for pose in range(3):
        for c in range(4):
            items.append(("bases", "base_p%d_c%d" % (pose, c), lambda pen, pose=pose, c=c: draw_base(pen, ch, pose, c)))
    for name, pose_idx, expr, variant in face_list(ch):
        items.append(("faces", name, lambda pen, pi=pose_idx, e=expr, v=variant: draw_face(pen, ch, pi, _expr(e, v), v)))
    for name, fn in kabuse_list(ch):
        items.append(("kabuses", name, fn))
    for name, fn in option_list(ch):
        items.append(("options", name, fn))
    hits = [hits_for(ch, 0, pose_of(ch, 1)), hits_for(ch, 2)]
    return hits, items


def _expr(e, v):
    if v.get("steam"):
        e = dict(e)
        e["steam"] = True
    return e


def draw_item(fn):
    pen = Pen()
    fn(pen)
    return pen
