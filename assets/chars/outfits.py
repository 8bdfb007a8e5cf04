"""Clothes: each outfit is plain data plus a few detail drawings."""
from geometry import lerp, tube
from svgpen import smooth, poly, ellipse, mirror_x, translate
from body import CX, LINE_W, half_width, torso_outline, skirt_outline, pleat_lines, SKIN
import head


def _hex(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


def tone(c, f):
    r, g, b = _hex(c)
    if f <= 1:
        return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))
    f -= 1
    return "#%02x%02x%02x" % (int(r + (255 - r) * f), int(g + (255 - g) * f), int(b + (255 - b) * f))


def cloth(c, shade=0.8, line=0.42):
    return {"fill": c, "shade": tone(c, shade), "line": tone(c, line)}


WHITE = {"fill": "#fafbff", "shade": "#cdd3e8", "line": "#5a6078"}


def fill_shape(pen, cmds, col, offset=(-7, -3), sw=LINE_W, extra=None):
    pen.shape(cmds, col["fill"], col["shade"], col["line"], sw, offset=offset, extra=extra)


# ---- details ---------------------------------------------------------------


def sailor_collar(col, stripe, scarf):
    def draw(pen, body, pose):
        sw = body["shoulder"]
        for m in (translate(0, 0), mirror_x(CX)):
            with pen.transform(m):
                band = smooth([(CX - sw + 8, 340), (CX - sw * 0.55, 324), (CX - 19, 314), (CX - 4, 398), (CX - 16, 420),
                               (CX - sw * 0.62, 372)], tension=0.6)
                fill_shape(pen, band, col, offset=(-3, -3))
                pen.line([(CX - sw + 18, 348), (CX - sw * 0.6, 360), (CX - 20, 408)], stripe, 2.6)
        knot = smooth([(CX - 13, 404), (CX + 13, 404), (CX + 10, 424), (CX - 10, 424)])
        for m in (translate(0, 0), mirror_x(CX)):
            with pen.transform(m):
                tail = smooth([(CX - 6, 418), (CX - 30, 470), (CX - 20, 480), (CX - 2, 428)], tension=0.7)
                fill_shape(pen, tail, scarf, offset=(-3, -2), sw=2.5)
                wing = smooth([(CX - 8, 408), (CX - 40, 396), (CX - 44, 420), (CX - 8, 420)], tension=0.7)
                fill_shape(pen, wing, scarf, offset=(-3, -2), sw=2.5)
        fill_shape(pen, knot, scarf, sw=2.5)
    return draw


def chest_bow(col, y=350, size=1.0):
    def draw(pen, body, pose):
        s = size
        for m in (translate(0, 0), mirror_x(CX)):
            with pen.transform(m):
                wing = smooth([(CX - 4, y), (CX - 30 * s, y - 14 * s), (CX - 34 * s, y + 12 * s), (CX - 4, y + 6)], tension=0.7)
                fill_shape(pen, wing, col, offset=(-3, -2), sw=2.5)
                tail = smooth([(CX - 3, y + 6), (CX - 16 * s, y + 44 * s), (CX - 6 * s, y + 48 * s), (CX + 1, y + 8)], tension=0.7)
                fill_shape(pen, tail, col, offset=(-2, -2), sw=2.2)
        fill_shape(pen, ellipse(CX, y + 3, 8 * s, 9 * s), col, sw=2.5)
    return draw


def buttons(ys, col="#f4e7b0", line="#8a7430", x=CX):
    def draw(pen, body, pose):
        for y in ys:
            pen.path(ellipse(x, y, 4.5, 4.5), fill=col, stroke=line, sw=1.8)
    return draw


def belt(y, col, buckle="#e8c860", h=16):
    def draw(pen, body, pose):
        w = half_width(body, y) + 6
        pen.path(smooth([(CX - w, y - h / 2), (CX, y - h / 2 + 4), (CX + w, y - h / 2), (CX + w, y + h / 2), (CX, y + h / 2 + 4),
                         (CX - w, y + h / 2)], tension=0.6), fill=col["fill"], stroke=col["line"], sw=2.5)
        if buckle:
            pen.path(poly([(CX - 11, y - h / 2 - 1), (CX + 11, y - h / 2 - 1), (CX + 11, y + h / 2 + 5), (CX - 11, y + h / 2 + 5)]),
                     fill="none", stroke=buckle, sw=4)
    return draw


def centre_line(y0, y1, col, w=2.4):
    def draw(pen, body, pose):
        pen.line([(CX, y0), (CX, y1)], col, w)
    return draw


def chestplate(metal, trim):
    def draw(pen, body, pose):
        sw = body["shoulder"]
        plate = smooth([(CX - sw + 22, 352), (CX - 24, 330), (CX, 342), (CX + 24, 330), (CX + sw - 22, 352), (CX + sw - 24, 430),
                        (CX + 30, 468), (CX, 478), (CX - 30, 468), (CX - sw + 24, 430)], tension=0.7)
        fill_shape(pen, plate, metal, offset=(-8, -4),
                   extra=lambda: pen.line([(CX - 40, 360), (CX - 34, 420)], "#ffffff", 6, opacity=0.6))
        pen.line([(CX, 346), (CX, 474)], trim["line"], 2)
        head.draw_star(pen, CX, 400, 13, trim["fill"], trim["line"])
    return draw


def pauldrons(metal):
    def arm_draw(pen, body, pose):
        for chain in pose.arms:
            x, y = chain[0][0], chain[0][1]
            d = -1 if x < CX else 1
            fill_shape(pen, smooth([(x - 30, y - 4), (x - 4 * d, y - 24), (x + 30, y - 4), (x + 30 * d, y + 28), (x, y + 36),
                                    (x - 30 * d, y + 28)][:3] + [(x + 26 * d, y + 26), (x + d * 2, y + 34), (x - 26 * d, y + 26)],
                                   tension=0.7), metal, offset=(-6, -4))
    return arm_draw


def cape_back(col, hem=1080):
    def draw(pen, body, pose):
        sw = body["shoulder"]
        pts = [(CX - sw + 4, 340), (CX - sw - 40, 600), (CX - sw - 70, hem - 40), (CX - sw - 40, hem), (CX, hem + 20),
               (CX + sw + 40, hem), (CX + sw + 70, hem - 40), (CX + sw + 40, 600), (CX + sw - 4, 340), (CX, 320)]
        with pen.transform(pose.upper):
            fill_shape(pen, smooth(pts, tension=0.8), col, offset=(-10, -4),
                       extra=lambda: [pen.line([(CX + k * 40, 420), (CX + k * 52, hem)], col["shade"], 3) for k in (-2, -1, 1, 2)])
    return draw


def emblem(fill, line, y=420):
    def draw(pen, body, pose):
        head.draw_star(pen, CX, y, 14, fill, line)
    return draw


def strap(col):
    def draw(pen, body, pose):
        sw = body["shoulder"]
        band = smooth([(CX + sw - 30, 336), (CX + sw - 12, 352), (CX - sw + 34, 560), (CX - sw + 18, 548)], tension=0.4)
        pen.path(band, fill=col["fill"], stroke=col["line"], sw=2.5)
        pen.path(ellipse(CX + 10, 452, 6, 6), fill="#e8c860", stroke=col["line"], sw=2)
    return draw


def quiver(col):
    def draw(pen, body, pose):
        with pen.transform(pose.upper):
            q = smooth([(CX - 150, 300), (CX - 120, 290), (CX - 60, 540), (CX - 84, 552)], tension=0.4)
            for k in range(3):
                pen.line([(CX - 140 + k * 10, 296 - k * 4), (CX - 150 + k * 10, 250 - k * 6)], "#7a5a3a", 3)
                pen.path(poly([(CX - 150 + k * 10, 250 - k * 6), (CX - 158 + k * 10, 232 - k * 6), (CX - 142 + k * 10, 238 - k * 6)]),
                         fill="#f4f0e0", stroke="#7a5a3a", sw=1.5)
            fill_shape(pen, q, col, offset=(-5, -2))
    return draw


def capelet(col, trim, gem):
    def draw(pen, body, pose):
        sw = body["shoulder"]
        pts = [(CX - 22, 300), (CX - sw + 4, 336), (CX - sw - 18, 380), (CX - sw - 8, 430), (CX - 50, 448), (CX, 458), (CX + 50, 448),
               (CX + sw + 8, 430), (CX + sw + 18, 380), (CX + sw - 4, 336), (CX + 22, 300), (CX, 312)]
        fill_shape(pen, smooth(pts, tension=0.8), col, offset=(-8, -5))
        pen.line([(CX - sw - 12, 426), (CX - 50, 444), (CX, 454), (CX + 50, 444), (CX + sw + 12, 426)], trim, 4)
        pen.path(ellipse(CX, 330, 11, 13), fill=gem, stroke="#5a1010", sw=2.5)
        pen.path(ellipse(CX - 3, 326, 3, 4), fill="#ffffff", opacity=0.8)
    return draw


def jacket(col, body_len=560):
    def draw(pen, body, pose):
        sw = body["shoulder"]
        for m in (translate(0, 0), mirror_x(CX)):
            with pen.transform(m):
                pts = [(CX - 20, 316), (CX - sw * 0.55, 326), (CX - sw + 8, 338), (CX - half_width(body, 420) - 4, 420),
                       (CX - half_width(body, body_len) - 6, body_len), (CX - 40, body_len + 6), (CX - 34, 420), (CX - 26, 350)]
                fill_shape(pen, smooth(pts, tension=0.6), col, offset=(-6, -2))
                pen.path(poly([(CX - 20, 316), (CX - 40, 360), (CX - 26, 352)]), fill=col["shade"], stroke=col["line"], sw=2)
    return draw


def hood_strings(col):
    def draw(pen, body, pose):
        pen.path(smooth([(CX - 60, 318), (CX, 350), (CX + 60, 318), (CX + 40, 308), (CX, 330), (CX - 40, 308)]),
                 fill=col["shade"], stroke=col["line"], sw=2.5)
        for x in (CX - 14, CX + 14):
            pen.line([(x, 336), (x + (x - CX) * 0.2, 400)], "#ffffff", 3)
            pen.path(ellipse(x + (x - CX) * 0.2, 404, 3.5, 4.5), fill="#ffffff", stroke=col["line"], sw=1.5)
        pen.path(smooth([(CX - 56, 500), (CX + 56, 500), (CX + 66, 548), (CX - 66, 548)], tension=0.3),
                 fill=col["fill"], stroke=col["line"], sw=2.5)
    return draw


def swim_details(trim, bow=None):
    def draw(pen, body, pose):
        pen.line([(CX - 36, 334), (CX, 360), (CX + 36, 334)], trim, 3.5)
        if bow:
            chest_bow(bow, y=352, size=0.75)(pen, body, pose)
    return draw


def frill(col, top, hem, waves=9):
    def draw(pen, body, pose):
        cmds, wt, wh = skirt_outline(body, top, hem, 14, waves=waves, wave_depth=7)
        fill_shape(pen, cmds, col, offset=(-6, -3))
        pen.line([(CX - wt, top + 2), (CX, top + 6), (CX + wt, top + 2)], col["line"], 2)
    return draw


def shorts(col, hem=720):
    def draw(pen, body, pose):
        for chain in pose.legs:
            cmds = tube(chain, 0.0, 0.16, wadd=14, cap0=False, cap1=False)
            fill_shape(pen, cmds, col, offset=(-5, -2))
        top = 590
        pts = [(CX - half_width(body, top) - 2, top), (CX - half_width(body, 640) - 6, 650), (CX - 60, 676), (CX, 670),
               (CX + 60, 676), (CX + half_width(body, 640) + 6, 650), (CX + half_width(body, top) + 2, top)]
        fill_shape(pen, smooth(pts, tension=0.6), col, offset=(-6, -2))
        pen.line([(CX, top + 6), (CX, 668)], col["line"], 2)
    return draw


# ---- outfit record ---------------------------------------------------------


def outfit(top, neck="round", hem=560, flare=0.0, outset=3.0, sleeve=None, skirt=None, legwear=None, shoes=None,
           details=(), arm_details=(), back=(), lower=(), skirt_over=False, bare_shoulders=False):
    return dict(top=top, neck=neck, hem=hem, flare=flare, outset=outset, sleeve=sleeve, skirt=skirt, legwear=legwear,
                shoes=shoes, details=list(details), arm_details=list(arm_details), back=list(back), lower=list(lower),
                skirt_over=skirt_over, bare_shoulders=bare_shoulders)


def sleeve(col, t1=0.92, cuff=None, puff=False, wadd=7.0):
    return dict(col=col, t1=t1, cuff=cuff, puff=puff, wadd=wadd)


def skirt(col, hem=800, flare=36, waves=8, pleats=0, top=528, trim=None):
    return dict(col=col, hem=hem, flare=flare, waves=waves, pleats=pleats, top=top, trim=trim)


def legs(kind, col, band=None):
    return dict(kind=kind, col=col, band=band)


def shoes(kind, col, accent=None):
    return dict(kind=kind, col=col, accent=accent)


def draw_skirt(pen, body, sk):
    cmds, wt, wh = skirt_outline(body, sk["top"], sk["hem"], sk["flare"], sk["waves"])
    col = sk["col"]

    def extra():
        if sk["pleats"]:
            pleat_lines(pen, sk["top"], sk["hem"], wt, wh, sk["pleats"], col["shade"], 2.2)
        if sk["trim"]:
            pen.line([(CX - wh - 4, sk["hem"] - 10), (CX, sk["hem"] - 2), (CX + wh + 4, sk["hem"] - 10)], sk["trim"], 7)
    fill_shape(pen, cmds, col, offset=(-8, -2), extra=extra)


def draw_top(pen, body, o):
    col = o["top"]
    cmds = torso_outline(body, top=352, bottom=o["hem"], outset=o["outset"], flare=o["flare"], neck=o["neck"],
                         shoulder=not o["bare_shoulders"])
    fill_shape(pen, cmds, col, offset=(-8, -3))
