#!/usr/bin/python3
"""What hostile files and environments cost the app: wall time, peak
resident memory (/usr/bin/time -v) and the exit code of one headless run
each, with every file written here by code (nothing is downloaded).

  - a progressive JPEG of one DC scan and N identical AC scans of EOB runs,
    dropped on the app (`drop FILE`);
  - PNGs of 141 bytes whose ancillary chunk declares 0x7FFFFFFF bytes;
  - a 16-bit 24 000 x 24 000 PNG of zeros (4.4 MB);
  - the app's own picture list over a folder of three such JPEGs and the
    16-bit PNG, and over a folder of 100 001 files whose newest is a picture;
  - --headless /dev/zero (under a 3 GB address-space cap: unbounded before);
  - --trace /dev/full (the exit code).

Run it pinned to a quiet core and give the load with the figures:

  taskset -c 0 bench/hostile_figures.py [--app build/luminabel] [--only NAME]

Needs /usr/bin/time (package time).
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# --- JPEG ------------------------------------------------------------------------------------

class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = self.n = 0

    def done(self):
        while self.n:
            self.put(1, 1)
        return bytes(self.out)


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def many_scan_jpeg(side, ac_scans):
    """A grey progressive JPEG: all DC differences 0, every AC scan one EOB run."""
    blocks = ((side + 7) // 8) ** 2
    out = bytearray(b"\xFF\xD8")
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    out += segment(0xC2, struct.pack(">BHHB", 8, side, side, 1) + b"\x01\x11\x00")
    # DC: one code '0' for category 0. AC: EOB0..EOB14 with 4-bit codes.
    out += segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00")
    out += segment(0xC4, b"\x10" + bytes([0, 0, 0, 15] + [0] * 12) + bytes(r << 4 for r in range(15)))
    dc = Bits()
    for _ in range(blocks):
        dc.put(0, 1)
    out += segment(0xDA, b"\x01\x01\x00\x00\x00\x00") + dc.done()
    ac = Bits()
    left = blocks
    while left:
        r = min(left, 32767).bit_length() - 1
        run = min(left, (1 << (r + 1)) - 1)
        ac.put(r, 4)
        ac.put(run - (1 << r), r)
        left -= run
    ac_scan = segment(0xDA, b"\x01\x01\x00\x01\x3F\x00") + ac.done()
    out += ac_scan * ac_scans
    out += b"\xFF\xD9"
    return bytes(out)


# --- PNG -------------------------------------------------------------------------------------

def chunk(kind, data, declared=None):
    length = len(data) if declared is None else declared
    return struct.pack(">I", length) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def ihdr(width, height, depth=8, colour=2):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk_bomb_png(kind):
    body = PNG_SIGNATURE + ihdr(640, 480) + chunk(kind, b"", declared=0x7FFFFFFF)
    return body + b"\0" * (141 - len(body))


def zero_png(width, height, depth, colour):
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    row = 1 + width * channels * depth // 8
    total = row * height
    z = zlib.compressobj(9)
    parts = []
    block = b"\0" * (1 << 22)
    left = total
    while left:
        n = min(left, len(block))
        parts.append(z.compress(block[:n]))
        left -= n
    parts.append(z.flush())
    return PNG_SIGNATURE + ihdr(width, height, depth, colour) + chunk(b"IDAT", b"".join(parts)) + chunk(b"IEND", b"")


# --- running ---------------------------------------------------------------------------------

def measure(app, assets, argv, env=None, timeout=900, limit_bytes=None):
    cmd = ["/usr/bin/time", "-v"]
    if limit_bytes:
        cmd += ["prlimit", "--as=%d" % limit_bytes]
    cmd += [app, "--assets", assets] + argv
    start = time.monotonic()
    try:
        p = subprocess.run(cmd, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {"seconds": timeout, "rss_mb": None, "rc": "timeout", "stderr": ""}
    took = time.monotonic() - start
    err = p.stderr.decode(errors="replace")
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", err)
    status = re.search(r"Exit status: (\d+)", err)
    signal = re.search(r"Command terminated by signal (\d+)", err)
    rc = int(status.group(1)) if status else ("signal %s" % signal.group(1) if signal else p.returncode)
    lines = [l for l in err.splitlines() if not l.startswith("\t") and "Command" not in l]
    return {"seconds": took, "rss_mb": int(rss.group(1)) / 1024 if rss else None, "rc": rc,
            "stderr": "\n".join(lines[-3:]), "stdout": p.stdout.decode(errors="replace")}


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def script(folder, name, text):
    return write(os.path.join(folder, name), text.encode())


OPEN_LIST = """wait 6
tap SwitchBtn
wait 1
tap UIFadeGroup/PhotoHint/Button
frames 30
dump
quit
"""


def run_all(app, assets, only):
    tmp = tempfile.mkdtemp(prefix="hostile-")
    env = dict(os.environ, HOME=tmp, XDG_CONFIG_HOME=tmp + "/config", XDG_STATE_HOME=tmp + "/state")
    pictures = os.path.join(tmp, "Pictures")
    os.makedirs(pictures)
    with open(os.path.join(tmp, "config-dirs"), "w"):
        pass
    os.makedirs(tmp + "/config", exist_ok=True)
    with open(tmp + "/config/user-dirs.dirs", "w") as f:
        f.write('XDG_PICTURES_DIR="%s"\n' % pictures)
    rows = []

    def row(name, what, argv, **kw):
        if only and only not in name:
            return
        data = tempfile.mkdtemp(dir=tmp)
        r = measure(app, assets, argv + ["--data-dir", data], env=env, **kw)
        rows.append((name, what, r))
        print("%-26s %8.2f s %9s MB  rc %-8s %s" % (
            name, r["seconds"], "%.0f" % r["rss_mb"] if r["rss_mb"] else "?", r["rc"], what), flush=True)

    def drop(path):
        return ["--headless", script(tmp, "drop.txt", "wait 6\ndrop %s\nframes 5\nquit\n" % path),
                "--trace", os.path.join(tmp, "trace.jsonl")]

    files = tempfile.mkdtemp(dir=tmp)
    for scans in (1000, 20000):
        path = write(os.path.join(files, "scans-%d.jpg" % scans), many_scan_jpeg(4096, scans))
        row("jpeg-%d-scans" % scans, "%d KB" % (os.path.getsize(path) // 1024), drop(path))
    for kind in (b"tEXt", b"zTXt", b"iTXt", b"sPLT"):
        path = write(os.path.join(files, "bomb-%s.png" % kind.decode()), chunk_bomb_png(kind))
        row("png-%s-0x7FFFFFFF" % kind.decode(), "%d bytes" % os.path.getsize(path), drop(path))
    if not only or "png-16bit" in only or "list" in only:
        big = write(os.path.join(files, "big16.png"), zero_png(24000, 24000, 16, 2))
        row("png-16bit-24000", "%.1f MB" % (os.path.getsize(big) / 1e6), drop(big))
    if not only or "list" in only:
        for i in range(3):
            write(os.path.join(pictures, "scans-%d.jpg" % i), many_scan_jpeg(4096, 1000))
        os.link(big, os.path.join(pictures, "big16.png"))
        row("list-3-jpegs-1-png", "the picture list opened", ["--headless", script(tmp, "list.txt", OPEN_LIST),
                                                              "--trace", os.path.join(tmp, "trace.jsonl")])
        for name in os.listdir(pictures):
            os.unlink(os.path.join(pictures, name))
    if not only or "folder" in only:
        for i in range(100000):
            write(os.path.join(pictures, "f%06d.txt" % i), b"")
        time.sleep(0.05)
        write(os.path.join(pictures, "newest.png"), zero_png(64, 64, 8, 2))
        trace = os.path.join(tmp, "trace.jsonl")
        row("folder-100001", "", ["--headless", script(tmp, "list.txt", OPEN_LIST), "--trace", trace])
        with open(trace, errors="replace") as f:
            text = f.read()
        listed = re.findall(r"Picture chooser: (\d+) pictures", text)
        print("    listed: %s; newest.png tile: %s" % (listed, "newest.png" in text), flush=True)
        for name in os.listdir(pictures):
            os.unlink(os.path.join(pictures, name))
    row("headless-dev-zero", "(3 GB cap)", ["--headless", "/dev/zero"], limit_bytes=3 << 30)
    row("trace-dev-full", "", ["--headless", script(tmp, "quit.txt", "wait 1\nquit\n"), "--trace", "/dev/full"])
    subprocess.run(["rm", "-rf", tmp])
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", default=os.path.join(HERE, "..", "build", "luminabel"))
    ap.add_argument("--assets", default=None)
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    assets = a.assets or os.path.join(os.path.dirname(os.path.abspath(a.app)), "assets")
    with open("/proc/loadavg") as f:
        print("load at start:", f.read().strip())
    run_all(os.path.abspath(a.app), assets, a.only)
    with open("/proc/loadavg") as f:
        print("load at end:", f.read().strip())


if __name__ == "__main__":
    sys.exit(main())
