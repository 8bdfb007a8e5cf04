"""A tiny SVG writer that bakes transforms into the coordinates.

Every point goes through the current affine matrix before it is written, so
the exact bounding box of a picture is known without rendering it; a part
can then be rendered cropped to that box.
"""
import math
from contextlib import contextmanager


class Mat:
    """Affine map: x' = a*x + c*y + e, y' = b*x + d*y + f."""

    __slots__ = ("a", "b", "c", "d", "e", "f")

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, e=0.0, f=0.0):
        self.a, self.b, self.c, self.d, self.e, self.f = a, b, c, d, e, f

    def __matmul__(self, o):
        # (self @ o)(p) == self(o(p))
        return Mat(
            self.a * o.a + self.c * o.b,
            self.b * o.a + self.d * o.b,
            self.a * o.c + self.c * o.d,
            self.b * o.c + self.d * o.d,
            self.a * o.e + self.c * o.f + self.e,
            self.b * o.e + self.d * o.f + self.f,
        )

    def __call__(self, p):
        x, y = p
        return (self.a * x + self.c * y + self.e, self.b * x + self.d * y + self.f)

    def scale_factor(self):
        return math.sqrt(abs(self.a * self.d - self.b * self.c))


IDENTITY = Mat()


def translate(dx, dy):
    return Mat(e=dx, f=dy)


def rotate(deg, cx=0.0, cy=0.0):
    r = math.radians(deg)
    co, si = math.cos(r), math.sin(r)
    return translate(cx, cy) @ Mat(co, si, -si, co) @ translate(-cx, -cy)


def scale(sx, sy=None, cx=0.0, cy=0.0):
    if sy is None:
        sy = sx
    return translate(cx, cy) @ Mat(sx, 0, 0, sy) @ translate(-cx, -cy)


def mirror_x(cx):
    return scale(-1, 1, cx, 0)


def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---- path building -------------------------------------------------------
# A path is a list of commands: ("M", p), ("L", p), ("C", p1, p2, p), ("Z",)


def poly(points, closed=True):
    cmds = [("M", points[0])] + [("L", p) for p in points[1:]]
    if closed:
        cmds.append(("Z",))
    return cmds


def smooth(points, closed=True, tension=1.0):
    """Catmull-Rom spline through the points, as cubic Beziers."""
    n = len(points)
    if n < 3:
        return poly(points, closed)
    cmds = [("M", points[0])]
    count = n if closed else n - 1
    k = tension / 6.0
    for i in range(count):
        p0 = points[(i - 1) % n] if (closed or i > 0) else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (closed or i + 2 < n) else points[n - 1]
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        cmds.append(("C", c1, c2, p2))
    if closed:
        cmds.append(("Z",))
    return cmds


def ellipse(cx, cy, rx, ry, rot_deg=0.0):
    m = rotate(rot_deg, cx, cy)
    k = 0.5523
    pts = [
        ("M", (cx + rx, cy)),
        ("C", (cx + rx, cy + ry * k), (cx + rx * k, cy + ry), (cx, cy + ry)),
        ("C", (cx - rx * k, cy + ry), (cx - rx, cy + ry * k), (cx - rx, cy)),
        ("C", (cx - rx, cy - ry * k), (cx - rx * k, cy - ry), (cx, cy - ry)),
        ("C", (cx + rx * k, cy - ry), (cx + rx, cy - ry * k), (cx + rx, cy)),
        ("Z",),
    ]
    return map_path(pts, m)


def map_path(cmds, m):
    out = []
    for c in cmds:
        out.append((c[0],) + tuple(m(p) for p in c[1:]))
    return out


def concat(*paths):
    out = []
    for p in paths:
        out.extend(p)
    return out


# ---- the pen -------------------------------------------------------------


class Pen:
    def __init__(self):
        self.defs = []
        self.body = []
        self.mats = [IDENTITY]
        self.bounds = [math.inf, math.inf, -math.inf, -math.inf]
        self._next_id = 0
        self._clip_depth = 0

    # -- state
    @property
    def mat(self):
        return self.mats[-1]

    @contextmanager
    def transform(self, m):
        self.mats.append(self.mat @ m)
        try:
            yield
        finally:
            self.mats.pop()

    def _id(self, prefix):
        self._next_id += 1
        return "%s%d" % (prefix, self._next_id)

    def _d(self, cmds, grow):
        m = self.mat
        parts = []
        for c in cmds:
            op = c[0]
            pts = [m(p) for p in c[1:]]
            if grow and self._clip_depth == 0:
                for x, y in pts:
                    b = self.bounds
                    if x - grow < b[0]:
                        b[0] = x - grow
                    if y - grow < b[1]:
                        b[1] = y - grow
                    if x + grow > b[2]:
                        b[2] = x + grow
                    if y + grow > b[3]:
                        b[3] = y + grow
            parts.append(op + " ".join(fmt(x) + "," + fmt(y) for x, y in pts))
        return "".join(parts)

    # -- paint servers
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        """Gradient in object-bounding-box units; stops: [(offset, colour[, opacity])]."""
        gid = self._id("g")
        s = "".join(
            '<stop offset="%s" stop-color="%s"%s/>'
            % (fmt(st[0]), st[1], (' stop-opacity="%s"' % fmt(st[2])) if len(st) > 2 else "")
            for st in stops
        )
        self.defs.append(
            '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), s)
        )
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self._id("g")
        s = "".join(
            '<stop offset="%s" stop-color="%s"%s/>'
            % (fmt(st[0]), st[1], (' stop-opacity="%s"' % fmt(st[2])) if len(st) > 2 else "")
            for st in stops
        )
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        self.defs.append(
            '<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>'
            % (gid, fmt(cx), fmt(cy), fmt(r), fmt(fx), fmt(fy), s)
        )
        return "url(#%s)" % gid

    # -- drawing
    def path(self, cmds, fill="none", stroke=None, sw=3.0, opacity=None, cap="round", join="round", evenodd=False):
        sf = self.mat.scale_factor()
        width = sw * sf
        grow = (width / 2 + 1.5) if stroke else 1.5
        attrs = ['d="%s"' % self._d(cmds, grow), 'fill="%s"' % fill]
        if evenodd:
            attrs.append('fill-rule="evenodd"')
        if stroke:
            attrs.append('stroke="%s" stroke-width="%s"' % (stroke, fmt(width)))
            attrs.append('stroke-linecap="%s" stroke-linejoin="%s"' % (cap, join))
        if opacity is not None:
            attrs.append('opacity="%s"' % fmt(opacity))
        self.body.append("<path %s/>" % " ".join(attrs))

    def line(self, points, stroke, sw=3.0, smooth_it=True, opacity=None):
        cmds = smooth(points, closed=False) if smooth_it else poly(points, closed=False)
        self.path(cmds, stroke=stroke, sw=sw, opacity=opacity)

    @contextmanager
    def clip(self, cmds):
        """Everything drawn inside is clipped to cmds and does not grow the bounds."""
        cid = self._id("c")
        self.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, self._d(cmds, 0)))
        self.body.append('<g clip-path="url(#%s)">' % cid)
        self._clip_depth += 1
        try:
            yield
        finally:
            self._clip_depth -= 1
            self.body.append("</g>")

    @contextmanager
    def group(self, opacity):
        self.body.append('<g opacity="%s">' % fmt(opacity))
        try:
            yield
        finally:
            self.body.append("</g>")

    def shape(self, cmds, fill, shade=None, line=None, sw=3.0, offset=(-6, -3), extra=None):
        """Cel-shaded filled shape: shade colour on the side away from the light.

        The lit area is the shape itself moved by `offset`, so a thin band of
        shade is left on the far side; `extra` draws more inside the clip.
        """
        if shade:
            self.path(cmds, fill=shade)
            with self.clip(cmds):
                with self.transform(translate(*offset)):
                    self.path(cmds, fill=fill)
                if extra:
                    extra()
        else:
            self.path(cmds, fill=fill)
            if extra:
                with self.clip(cmds):
                    extra()
        if line:
            self.path(cmds, stroke=line, sw=sw)

    def is_empty(self):
        return self.bounds[0] == math.inf

    def box(self, width, height, pad=1):
        """Integer crop box (x, y, w, h) of what was drawn, inside the canvas."""
        x0 = max(0, int(math.floor(self.bounds[0])) - pad)
        y0 = max(0, int(math.floor(self.bounds[1])) - pad)
        x1 = min(width, int(math.ceil(self.bounds[2])) + pad)
        y1 = min(height, int(math.ceil(self.bounds[3])) + pad)
        return x0, y0, max(1, x1 - x0), max(1, y1 - y0)

    def document(self, box):
        x, y, w, h = box
        return (
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%d %d %d %d">'
            "<defs>%s</defs>%s</svg>" % (w, h, x, y, w, h, "".join(self.defs), "".join(self.body))
        )
