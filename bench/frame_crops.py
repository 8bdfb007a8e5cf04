#!/usr/bin/python3
"""Crops of the places where nine-sliced frames showed lines that are not in
the art, to compare one build with another (run it once per build):

  - headless (`--headless`, 1080 x 1920 screenshots): the middle of the
    photo-reset message box, its frame over the settings;
  - in a window on a private Xvfb of 1280 x 1024 (the window is then
    518 x 921; `--script`, grabbed with xwd): the time picker after a step of
    its hour (top and right edges of the part redrawn, through 決定), the
    settings tabs and rows.

Small crops are written twice as large as they are (every pixel a 2 x 2
block) so a one-pixel line shows, and the script prints, per picture, the rows and
columns that stand out from both neighbours over a long run.

  bench/frame_crops.py [--app build/luminabel] [--out DIR]

Needs: xvfb, x11-apps (xwd); Debian's /usr/bin/python3 and nothing else.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

OPEN_SETTINGS = """clock 2024-03-15 10:10:00
wait 6
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
tap UIFadeGroup/SideMenu/Panel/Buttons/Setting
wait 1
"""
HEADLESS = OPEN_SETTINGS + """tap SettingMenu/TopPanel/Frame/AppTab
wait 0.5
tap SettingMenu/TopPanel/Frame/AppPage/PhotoResetBtn
wait 1
screenshot {out}/photo_reset_box.png
"""
WINDOW = OPEN_SETTINGS + """tap SettingMenu/TopPanel/Frame/ClockTab
wait 0.5
tap SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker
wait 1
tap SettingMenu/TopPanel/TimeSelector/Selector/LeftUp
wait 60
"""
WINDOW_SETTLED = 13.0  # seconds until the picker has stepped and settled

# name, picture, x, y, width, height (picture pixels)
CROPS = [
    ("box", "photo_reset_box.png", 40, 700, 1000, 1000),  # wherever the box sits in this build
    ("picker_top", "window_picker.png", 40, 200, 440, 70),
    ("picker_right", "window_picker.png", 400, 200, 70, 460),
    ("picker_ok", "window_picker.png", 260, 580, 200, 70),
    ("tabs", "window_picker.png", 40, 120, 440, 80),
]


def read_png(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or ctype not in (2, 6):
        sys.exit(f"{path}: not an 8-bit RGB or RGBA picture")
    bpp = 3 if ctype == 2 else 4
    raw, stride, rows, prev, p = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp), 0
    for _ in range(h):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def read_xwd(path):
    """A 24/32-bit TrueColor xwd dump as RGB rows."""
    d = open(path, "rb").read()
    h = struct.unpack(">25I", d[:100])
    header, width, height, bpl, ncolors = h[0], h[4], h[5], h[12], h[19]
    off = header + ncolors * 12
    rows = []
    for y in range(height):
        line = d[off + y * bpl:off + y * bpl + width * 4]
        rows.append(bytes(v for i in range(0, len(line), 4) for v in (line[i + 2], line[i + 1], line[i])))
    return width, height, rows


def crop(picture, x, y, w, h, zoom=2):
    pw, ph, rows = picture
    out = []
    for yy in range(y, y + h):
        r = rows[min(max(yy, 0), ph - 1)]
        line = b"".join(r[3 * min(max(xx, 0), pw - 1):3 * min(max(xx, 0), pw - 1) + 3] * zoom
                        for xx in range(x, x + w))
        out += [line] * zoom
    return w * zoom, h * zoom, out


def lines_standing_out(picture, threshold=12, run=30):
    """Rows and columns that differ from both neighbours (which are alike)
    over at least `run` pixels in a row."""
    w, h, rows = picture

    def diff(a, b):
        return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])

    def longest(count, at):
        best = n = 0
        for i in range(count):
            a, b, c = at(i)
            n = n + 1 if diff(a, b) > threshold and diff(b, c) > threshold and diff(a, c) < threshold / 2 else 0
            best = max(best, n)
        return best

    px = lambda x, y: rows[y][3 * x:3 * x + 3]
    found = [f"row {y}" for y in range(1, h - 1)
             if longest(w, lambda x: (px(x, y - 1), px(x, y), px(x, y + 1))) >= run]
    found += [f"column {x}" for x in range(1, w - 1)
              if longest(h, lambda y: (px(x - 1, y), px(x, y), px(x + 1, y))) >= run]
    return found


def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        proc.kill()
        sys.exit("Xvfb did not start")
    return proc, ":" + number


def app_window(display):
    tree = subprocess.run(["xwininfo", "-root", "-tree", "-display", display], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if "ルミナベル" in line:
            return line.split()[0]
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--app", default=os.path.join(here, "..", "build", "luminabel"))
    ap.add_argument("--out", default="frame_crops")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="luminabel-crops-")
    try:
        with open(os.path.join(work, "headless.txt"), "w") as f:
            f.write(HEADLESS.format(out=work))
        subprocess.run([args.app, "--headless", os.path.join(work, "headless.txt"), "--data-dir",
                        os.path.join(work, "data-headless"), "--trace", os.path.join(work, "trace.txt")],
                       check=True, timeout=120)

        with open(os.path.join(work, "window.txt"), "w") as f:
            f.write(WINDOW)
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", HOME=work)
        app = subprocess.Popen([args.app, "--script", os.path.join(work, "window.txt"), "--data-dir",
                                os.path.join(work, "data-window")], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(WINDOW_SETTLED)
            wid = app_window(display)
            if not wid:
                sys.exit("the app's window did not open")
            dump = os.path.join(work, "window.xwd")
            subprocess.run(["xwd", "-display", display, "-id", wid, "-out", dump], check=True)
            write_png(os.path.join(work, "window_picker.png"), *read_xwd(dump))
        finally:
            app.kill()
            app.wait()
            xvfb.kill()
            xvfb.wait()

        pictures = {}
        for name, source, x, y, w, h in CROPS:
            if source not in pictures:
                pictures[source] = read_png(os.path.join(work, source))
                shutil.copy(os.path.join(work, source), os.path.join(out, source))
            piece = crop(pictures[source], x, y, w, h, zoom=1)
            zoom = 1 if w * h > 250000 else 2
            write_png(os.path.join(out, name + ".png"), *crop(piece, 0, 0, w, h, zoom))
            standing = lines_standing_out(piece)
            print(f"{name} ({source} at {x},{y} {w}x{h}): {', '.join(standing) if standing else 'no line'}")
        print(f"crops in {out}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
