"""Shape helpers shared by the body, hair and face drawings."""
import math

from svgpen import smooth


def lerp(a, b, t):
    return a + (b - a) * t


def lerp2(p, q, t):
    return (lerp(p[0], q[0], t), lerp(p[1], q[1], t))


def add(p, q):
    return (p[0] + q[0], p[1] + q[1])


def mirror_pts(points, cx=320.0):
    return [(2 * cx - x, y) for x, y in points]


def _catmull(p0, p1, p2, p3, t):
    t2, t3 = t * t, t * t * t
    return tuple(
        0.5 * ((2 * p1[i]) + (-p0[i] + p2[i]) * t + (2 * p0[i] - 5 * p1[i] + 4 * p2[i] - p3[i]) * t2
               + (-p0[i] + 3 * p1[i] - 3 * p2[i] + p3[i]) * t3)
        for i in range(2)
    )


def sample_chain(joints, per_seg=8):
    """Smooth centre line through joints [(x, y, w)], with interpolated widths."""
    pts = [(j[0], j[1]) for j in joints]
    ws = [j[2] for j in joints]
    n = len(pts)
    out = []
    for i in range(n - 1):
        p0 = pts[max(0, i - 1)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(n - 1, i + 2)]
        for k in range(per_seg):
            t = k / per_seg
            x, y = _catmull(p0, p1, p2, p3, t)
            out.append((x, y, lerp(ws[i], ws[i + 1], t)))
    out.append((pts[-1][0], pts[-1][1], ws[-1]))
    return out


def tube(joints, t0=0.0, t1=1.0, wscale=1.0, wadd=0.0, cap0=True, cap1=True):
    """Closed outline around a chain of joints, between arc-length fractions t0..t1."""
    c = sample_chain(joints)
    lengths = [0.0]
    for i in range(1, len(c)):
        lengths.append(lengths[-1] + math.hypot(c[i][0] - c[i - 1][0], c[i][1] - c[i - 1][1]))
    total = lengths[-1] or 1.0

    def at(s):
        s *= total
        for i in range(1, len(c)):
            if lengths[i] >= s or i == len(c) - 1:
                seg = (lengths[i] - lengths[i - 1]) or 1.0
                t = max(0.0, min(1.0, (s - lengths[i - 1]) / seg))
                a, b = c[i - 1], c[i]
                return (lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t), b[0] - a[0], b[1] - a[1])
        a = c[-1]
        return (a[0], a[1], a[2], 0, 1)

    steps = max(4, int(24 * (t1 - t0)) + 2)
    left, right = [], []
    ends = []
    for k in range(steps + 1):
        x, y, w, dx, dy = at(lerp(t0, t1, k / steps))
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln
        hw = (w * wscale + wadd) / 2
        left.append((x + nx * hw, y + ny * hw))
        right.append((x - nx * hw, y - ny * hw))
        if k in (0, steps):
            ends.append((x, y, dx / ln, dy / ln, hw))
    pts = list(left)
    x, y, ux, uy, hw = ends[1]
    if cap1:
        pts.append((x + ux * hw * 0.8, y + uy * hw * 0.8))
    pts += list(reversed(right))
    x, y, ux, uy, hw = ends[0]
    if cap0:
        pts.append((x - ux * hw * 0.8, y - uy * hw * 0.8))
    return smooth(pts, closed=True)


def strand_edge(points, start_cmd=True):
    """Path commands through alternating notch/tip points of a hair edge.

    Each point is (x, y, kind) with kind 't' (sharp tip) or 'n' (round notch).
    The curve leaves a notch vertically and reaches a tip at an angle, which
    gives leaf-shaped strands.
    """
    cmds = []
    if start_cmd:
        cmds.append(("M", points[0][:2]))
    for a, b in zip(points, points[1:]):
        ax, ay, ak = a
        bx, by, bk = b
        dy = by - ay
        if ak == "n":
            c1 = (ax, ay + dy * 0.55)
        else:
            c1 = (ax + (bx - ax) * 0.3, ay + dy * 0.1)
        if bk == "n":
            c2 = (bx, by - dy * 0.55)
        else:
            c2 = (bx + (ax - bx) * 0.3, by - dy * 0.1)
        cmds.append(("C", c1, c2, (bx, by)))
    return cmds


def arc_pts(cx, cy, rx, ry, a0, a1, n=12):
    return [
        (cx + rx * math.cos(math.radians(lerp(a0, a1, k / n))), cy + ry * math.sin(math.radians(lerp(a0, a1, k / n))))
        for k in range(n + 1)
    ]
