#!/usr/bin/python3
"""What the desktop app costs on a machine without a GPU, side by side with
xclock (x11-apps), measured the same way for both:

  - idle CPU share of one core and wakeups per second over a fixed interval
    on the clock screen (from /proc/PID/task/*/schedstat: run time in ns and
    the number of times each thread was put on a CPU), frames per second
    (X damage reports of its window, those less than 4 ms apart as one frame:
    one per presented frame), and what the X
    server spent meanwhile;
  - the same in camera mode with the test camera (`--camera test`), entered
    through the side menu with synthetic clicks (XTEST), after a click on the
    picture has put the finger hint away: what 30 camera pictures a second
    cost with drawing;
  - peak resident memory (VmHWM);
  - start to the first frame: from spawning the process to the first X
    damage of its window that it drew itself (the title starts from a black
    cover), seen through one damage object on the root window, which exists
    before any window does: the damage the server reports right after a
    window's MapNotify, of the whole window, is its background painted with
    the map and is not counted when the client's own drawing follows within
    2 ms of server time (xclock's does; SDL's windows have no background and
    are not painted at their map); and to the first damage after which the
    window is not one flat colour; and the median first frame of --starts
    more starts of each (the app's on the data folder of its first run),
    each ended once its first frame showed;
  - the CPU share of the title (0.5 s to 4.5 s after the start, while it
    fades), and the peak resident memory after the title (VmHWM reset once
    the clock screen shows);
  - fsyncs before the first frame on a new data folder (a run under strace);
  - how late the seconds change: for every second of the interval, the wall
    time of the window's first damage after the second began;
  - capture + PNG of 1080 x 1920: `screenshot` commands run back to back in a
    scripted window, timed by the files' modification times.

Runs everything on a private Xvfb (no GPU: Mesa's llvmpipe where GL is used;
the app picks its software renderer there, and the table names what it used)
with HOME and the XDG folders in a temporary folder and a session bus of
its own (dbus-daemon on a private address), as a desktop has. Sound goes to
SDL's dummy device, which wakes like a real one.

  bench/desktop_figures.py [--app build/luminabel] [--seconds 20] [--starts 9] [--json] [--no-camera]

Then the same window natively on Wayland: sway's headless backend (pixman,
no GPU) with a 1920 x 1080 output, run as an unprivileged user (nobody) as
scripts/check_wayland.sh starts it, every window floating at the size it
asks for (540 x 960), with a session bus of that user's own. Its rows: the
yardstick `wayland_tick` (built beside the app: a window that changes one
small rectangle a second, presented with damage of that rectangle only, as
xclock is on X11), the app idle on the clock screen, and with --before APP
another build of the app measured the same way (before and after in one
run). For them "server CPU" is what sway spent, and the first frame is
from spawning the process to sway mapping its window (its first buffer).
Needs root (to run as nobody) and sway; left out otherwise or with
--no-wayland.

Needs: xvfb, x11-apps, python3-xlib (Debian's /usr/bin/python3), dbus-daemon;
strace for the fsync count (left out without it).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display as xdisplay
from Xlib.ext import damage

TITLE_WAIT = 8.0  # the title runs 4.6 s; the clock screen is settled after this
FRAME_GAP = 0.004  # damage closer than this to the one before belongs to the same frame
TITLE_SPAN = (0.5, 4.5)  # seconds after the start: the title fades meanwhile
CANVAS = (1080, 1920)  # the app's reference canvas, letterboxed into its window
# Canvas points of the controls that lead into camera mode.
SIDE_MENU_TAB = (1032, 955)
SIDE_MENU_CAMERA = (957, 713)
CAMERA_PICTURE = (900, 1500)  # on the picture, away from her: hides the hint


def start_session_bus(work):
    """A dbus-daemon on a private address: without a session bus SDL starts dbus-launch."""
    path = os.path.join(work, "bus")
    proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + path,
                             "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = proc.stdout.readline().strip()
    if not address:
        proc.kill()
        sys.exit("dbus-daemon did not start")
    return proc, address


def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        proc.kill()
        sys.exit("Xvfb did not start")
    return proc, ":" + number


class DamageWatch(threading.Thread):
    """Records, per top-level window, the wall times of its damage events and
    of its first non-flat content.

    One damage object on the root window sees the drawing of every window on
    it, in root coordinates, from before any window exists: an object made
    per window when its CreateNotify arrived missed the frames a client
    presented before this thread got to run. A rectangle belongs to the
    mapped top-level windows it falls in."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.name = name
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.d.damage_query_version()
        self.damage_event = self.d.query_extension("DAMAGE").first_event + damage.DamageNotifyCode
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        # Every drawing is reported as it comes: a level report would fold
        # the first frame into the map's when both come before a subtract.
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.just_mapped = None  # the window whose MapNotify was the last event
        self.lock = threading.Lock()
        self.events = {}       # window id -> [wall time]
        self.first_content = {}  # window id -> wall time
        self.created = {}      # window id -> wall time
        self.geometry = {}     # window id -> (x, y, width, height) with its border
        self.map_paint = {}    # window id -> (wall time, server time) of the damage at its map
        self.mapped = set()
        self.d.sync()

    def _has_content(self, wid):
        try:
            window = self.d.create_resource_object("window", wid)
            g = window.get_geometry()
            w, h = g.width, g.height
            img = window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF)
        except Exception:
            return False
        data = img.data
        step = 4 * 97
        first = data[0:3]
        return any(data[i:i + 3] != first for i in range(0, len(data) - 3, step))

    def _place(self, ev):
        b = 2 * ev.border_width
        self.geometry[ev.window.id] = (ev.x, ev.y, ev.width + b, ev.height + b)

    def _hit(self, area):
        """The mapped windows the middle of `area` falls in."""
        cx, cy = area.x + area.width // 2, area.y + area.height // 2
        return [w for w in self.mapped if w in self.geometry and
                self.geometry[w][0] <= cx < self.geometry[w][0] + self.geometry[w][2] and
                self.geometry[w][1] <= cy < self.geometry[w][1] + self.geometry[w][3]]

    def run(self):
        while True:
            try:
                ev = self.d.next_event()
            except Exception:  # the server went away: the run is over
                return
            now = time.time()
            mapped, self.just_mapped = self.just_mapped, None
            if ev.type == X.CreateNotify and ev.parent == self.root:
                # The server hands a closed client's ids to the next one: a new window starts afresh.
                with self.lock:
                    self._place(ev)
                    self.created[ev.window.id] = now
                    self.events.pop(ev.window.id, None)
                    self.map_paint.pop(ev.window.id, None)
                    self.first_content.pop(ev.window.id, None)
            elif ev.type == X.ConfigureNotify and ev.event == self.root:
                with self.lock:
                    self._place(ev)
            elif ev.type == X.MapNotify and ev.event == self.root:
                self.just_mapped = ev.window.id
                with self.lock:
                    self.mapped.add(ev.window.id)
            elif ev.type in (X.UnmapNotify, X.DestroyNotify) and ev.event == self.root:
                with self.lock:
                    self.mapped.discard(ev.window.id)
            elif ev.type == self.damage_event:
                with self.lock:
                    hits = self._hit(ev.area)
                for wid in hits:
                    whole = (ev.area.x, ev.area.y, ev.area.width, ev.area.height) == self.geometry[wid]
                    with self.lock:
                        self._damaged(wid, now, ev.timestamp, wid == mapped and whole)
                    if wid not in self.first_content and self._has_content(wid):
                        with self.lock:
                            self.first_content[wid] = now

    # A window with a background is painted with it in the same request as
    # its map: the whole window, reported right after its MapNotify, and the
    # client's drawing over it follows within a millisecond or two (xclock's
    # does). A window without one (SDL's) is not painted then, and a whole
    # window right after its map is its first frame: it is one when nothing
    # follows within that time.
    MAP_PAINT_MS = 2

    def _damaged(self, wid, now, stamp, at_map):
        times = self.events.setdefault(wid, [])
        painted = self.map_paint.pop(wid, None)
        if painted and (stamp - painted[1]) % 2**32 > self.MAP_PAINT_MS:
            times.append(painted[0])
        if at_map and not times:
            self.map_paint[wid] = (now, stamp)
        elif not times or now - times[-1] > FRAME_GAP:  # the rectangles of one frame come together
            times.append(now)

    def frames(self, wid):
        """Wall times of the window's frames."""
        with self.lock:
            times = list(self.events.get(wid, []))
            if wid in self.map_paint:
                times.insert(0, self.map_paint[wid][0])
            return times

    def windows_since(self, t0):
        with self.lock:
            return [w for w, t in self.created.items() if t >= t0]

    def damage_times(self, wids, start, end):
        with self.lock:
            times = [t for w in wids for t in self.events.get(w, []) + [p[0] for p in [self.map_paint.get(w)] if p]]
        return sorted(t for t in times if start <= t < end)


def thread_stats(pid):
    """(cpu ns, times scheduled) summed over the process's threads."""
    cpu = runs = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                run_ns, _wait, count = f.read().split()
            cpu += int(run_ns)
            runs += int(count)
        except (FileNotFoundError, ValueError, ProcessLookupError):
            pass
    return cpu, runs


def status_field(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def second_lags(times, start, end):
    """For each whole second in [start, end), ms from its start to the first damage in it."""
    lags = []
    s = int(start) + 1
    while s + 1 <= end:
        inside = [t for t in times if s <= t < s + 1]
        if inside:
            lags.append((inside[0] - s) * 1000)
        s += 1
    return lags


def capture_times(app, env, work, count=5):
    """Seconds per `screenshot` (capture + PNG + write), from the files' mtimes."""
    shots = [os.path.join(work, f"shot{i}.png") for i in range(count + 1)]
    script = os.path.join(work, "capture.txt")
    with open(script, "w") as f:
        f.write("wait 6\n")
        for s in shots:
            f.write(f"screenshot {s}\n")
        f.write("quit\n")
    subprocess.run([app, "--script", script, "--data-dir", os.path.join(work, "capture-data")], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)
    stamps = [os.stat(s).st_mtime_ns for s in shots if os.path.exists(s)]
    return [(b - a) / 1e9 for a, b in zip(stamps, stamps[1:])]


def largest_window(name, wids):
    """The biggest of `wids` that is still there (SDL also makes small helper windows)."""
    d = xdisplay.Display(name)
    best, area = None, 0
    for wid in wids:
        try:
            g = d.create_resource_object("window", wid).get_geometry()
        except Exception:
            continue
        if g.width * g.height > area:
            best, area = wid, g.width * g.height
    d.close()
    return best


def click_canvas(name, wid, point):
    """A left click at a canvas point of the app's window, through XTEST."""
    from Xlib.ext import xtest
    d = xdisplay.Display(name)
    w = d.create_resource_object("window", wid)
    g = w.get_geometry()
    scale = min(g.width / CANVAS[0], g.height / CANVAS[1])
    x = int((g.width - CANVAS[0] * scale) / 2 + point[0] * scale)
    y = int((g.height - CANVAS[1] * scale) / 2 + point[1] * scale)
    pos = d.screen().root.translate_coords(w, x, y)
    xtest.fake_input(d, X.MotionNotify, x=pos.x, y=pos.y)
    d.sync()
    time.sleep(0.05)
    xtest.fake_input(d, X.ButtonPress, 1)
    d.sync()
    time.sleep(0.08)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    d.close()


def enter_camera(name, wid, log):
    """Side menu, its camera button, then a click that puts the hint away."""
    click_canvas(name, wid, SIDE_MENU_TAB)
    time.sleep(0.8)  # the menu slides in
    click_canvas(name, wid, SIDE_MENU_CAMERA)
    deadline = time.time() + 10
    while "Camera Start" not in read_text(log):
        if time.time() > deadline:
            sys.exit("camera mode did not start (see " + log + ")")
        time.sleep(0.2)
    time.sleep(1.5)  # the fade in ends
    click_canvas(name, wid, CAMERA_PICTURE)
    time.sleep(1.5)  # she settles after the press


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def renderer_of(log):
    lines = [l for l in read_text(log).splitlines() if l.startswith("drawing with ")]
    return lines[-1][len("drawing with "):] if lines else None


def measure(label, argv, env, watch, seconds, settle, server_pid, prepare=None):
    t0 = time.time()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    title_cpu = title_fps = None
    if settle > TITLE_SPAN[1]:
        time.sleep(TITLE_SPAN[0])
        c0, _ = thread_stats(proc.pid)
        u0 = time.time()
        time.sleep(TITLE_SPAN[1] - TITLE_SPAN[0])
        c1, _ = thread_stats(proc.pid)
        u1 = time.time()
        title_cpu = 100.0 * (c1 - c0) / 1e9 / (u1 - u0)
        title_fps = len(watch.damage_times(watch.windows_since(t0), u0, u1)) / (u1 - u0)
        time.sleep(max(0.0, settle - (time.time() - t0)))
    else:
        time.sleep(settle)
    hwm_start = status_field(proc.pid, "VmHWM")
    try:  # "5" resets the peak to the present size
        with open(f"/proc/{proc.pid}/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass
    wids = watch.windows_since(t0)
    if prepare:
        prepare(largest_window(watch.name, wids))
    first = min((watch.first_content[w] for w in wids if w in watch.first_content), default=None)
    first_frame = min((watch.frames(w)[0] for w in wids if watch.frames(w)), default=None)
    early = sorted(round((t - t0) * 1000, 1) for w in wids for t in watch.frames(w)[:4])[:4]
    cpu0, runs0 = thread_stats(proc.pid)
    server0, _ = thread_stats(server_pid)
    a = time.time()
    time.sleep(seconds)
    cpu1, runs1 = thread_stats(proc.pid)
    server1, _ = thread_stats(server_pid)
    b = time.time()
    threads = len(os.listdir(f"/proc/{proc.pid}/task"))
    hwm_after = status_field(proc.pid, "VmHWM")
    hwm = max(hwm_start, hwm_after)
    rss = status_field(proc.pid, "VmRSS")
    wids = watch.windows_since(t0)
    damages = watch.damage_times(wids, a, b)
    lags = second_lags(damages, a, b)
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
    return {
        "name": label,
        "cpu_percent": 100.0 * (cpu1 - cpu0) / 1e9 / (b - a),
        "server_cpu_percent": 100.0 * (server1 - server0) / 1e9 / (b - a),
        "wakeups_per_s": (runs1 - runs0) / (b - a),
        "frames_per_s": len(damages) / (b - a),
        "threads": threads,
        "peak_rss_mb": hwm / 1024.0,
        "peak_rss_after_title_mb": hwm_after / 1024.0,
        "rss_mb": rss / 1024.0,
        "title_cpu_percent": title_cpu,
        "title_frames_per_s": title_fps,
        "first_frame_ms": None if first_frame is None else (first_frame - t0) * 1000,
        "first_content_ms": None if first is None else (first - t0) * 1000,
        "first_frames_ms": early,
        "second_lag_ms_median": statistics.median(lags) if lags else None,
        "second_lag_ms_max": max(lags) if lags else None,
        "seconds_seen": len(lags),
    }


def first_frames(argv, env, watch, count):
    """Median ms from spawning to the first frame over `count` more starts, each
    ended once it showed (or after 2 s): one start is a noisy figure."""
    times = []
    for _ in range(count):
        t0 = time.time()
        proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        first = None
        while first is None and time.time() < t0 + 2:
            time.sleep(0.02)
            first = min((watch.frames(w)[0] for w in watch.windows_since(t0) if watch.frames(w)), default=None)
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
        if first is not None:
            times.append((first - t0) * 1000)
        time.sleep(0.3)  # the next start finds the server idle again
    return statistics.median(times) if times else None


def fsyncs_before_first_frame(app, env, work):
    """fsync-like calls on a new data folder before the log says the first frame is drawn."""
    if not shutil.which("strace"):
        return None
    out = os.path.join(work, "strace.txt")
    script = os.path.join(work, "first-frame.txt")
    with open(script, "w") as f:
        f.write("wait 0.5\nquit\n")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=fsync,fdatasync,syncfs,sync_file_range,write", "-e",
                    "signal=none", "-s", "64", "-o", out, app, "--script", script, "--data-dir",
                    os.path.join(work, "strace-data")], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60, check=False)
    count = 0
    for line in read_text(out).splitlines():
        if "first frame drawn" in line:
            return count
        if any(f" {call}(" in line or line.startswith(call + "(") for call in ("fsync", "fdatasync", "syncfs",
                                                                                "sync_file_range")):
            count += 1
    return None


def app_first_frame_ms(log):
    """The app's own figure: from its start to its first presented frame."""
    lines = [l for l in read_text(log).splitlines() if l.startswith("first frame drawn after ")]
    return int(lines[-1].split()[4]) if lines else None


NOBODY = 65534


class SwaySession:
    """sway on its headless backend as nobody, with a session bus of nobody's
    own, and the times at which it mapped each process's window."""

    def __init__(self, work):
        self.dir = os.path.join(work, "wayland")
        self.run = os.path.join(self.dir, "run")
        os.makedirs(self.run)
        os.chmod(work, 0o755)
        os.chmod(self.dir, 0o755)
        os.chown(self.run, NOBODY, NOBODY)
        os.chmod(self.run, 0o700)
        self.procs = []
        self.mapped = {}  # pid -> wall time of its window's map
        self.lock = threading.Lock()
        config = os.path.join(self.dir, "sway.conf")
        with open(config, "w") as f:
            f.write('output HEADLESS-1 resolution 1920x1080\nxwayland disable\nfor_window [title=".*"] floating enable\n')
        self.base = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.run, "HOME": self.dir}
        self.sway = self._spawn(["sway", "-c", config], dict(self.base, WLR_BACKENDS="headless",
                                                           WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1"))
        deadline = time.time() + 10
        while not (self._found("wayland-") and self._found("sway-ipc.")):
            if time.time() > deadline:
                self.close()
                sys.exit("sway did not start")
            time.sleep(0.1)
        self.display = self._found("wayland-")
        self.ipc = os.path.join(self.run, self._found("sway-ipc."))
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--address=unix:path=" + os.path.join(self.run, "bus"), "--print-address=1"], self.base,
                          stdout=subprocess.PIPE)
        self.bus_address = bus.stdout.readline().decode().strip()
        events = self._spawn(["swaymsg", "-t", "subscribe", "-m", '["window"]'], dict(self.base, SWAYSOCK=self.ipc),
                             stdout=subprocess.PIPE)
        threading.Thread(target=self._watch, args=(events.stdout,), daemon=True).start()

    def _found(self, prefix):
        names = sorted(n for n in os.listdir(self.run) if n.startswith(prefix) and not n.endswith(".lock"))
        return names[0] if names else None

    def _spawn(self, argv, env, stdout=subprocess.DEVNULL):
        proc = subprocess.Popen(argv, env=env, user=NOBODY, group=NOBODY, extra_groups=[], stdout=stdout,
                                stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def _watch(self, stream):
        for line in stream:
            now = time.time()
            try:
                event = json.loads(line)
            except ValueError:
                continue
            pid = (event.get("container") or {}).get("pid")
            if event.get("change") == "new" and pid:
                with self.lock:
                    self.mapped.setdefault(pid, now)

    def mapped_at(self, pid):
        with self.lock:
            return self.mapped.get(pid)

    def own_dir(self, name):
        path = os.path.join(self.dir, name)
        os.makedirs(path)
        os.chown(path, NOBODY, NOBODY)
        return path

    def readable_copy(self, app, name):
        """The app and its assets where nobody can read them."""
        folder = os.path.join(self.dir, name)
        os.makedirs(folder)
        shutil.copy2(app, folder)
        assets = os.path.join(os.path.dirname(os.path.abspath(app)), "assets")
        if os.path.isdir(assets):
            shutil.copytree(assets, os.path.join(folder, "assets"))
        for root, dirs, files in os.walk(folder):
            for n in dirs + files:
                os.chmod(os.path.join(root, n), 0o755)
        return os.path.join(folder, os.path.basename(app))

    def client(self, argv, home):
        env = dict(self.base, HOME=home, WAYLAND_DISPLAY=self.display, SDL_AUDIODRIVER="dummy",
                   DBUS_SESSION_BUS_ADDRESS=self.bus_address, XDG_STATE_HOME=os.path.join(home, "state"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        return subprocess.Popen(argv, env=env, user=NOBODY, group=NOBODY, extra_groups=[],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        for proc in reversed(self.procs):
            proc.terminate()
        for proc in self.procs:
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()


def measure_wayland(label, app, args_after, session, seconds, settle):
    """Idle figures of one window on the Wayland session, beside sway's CPU."""
    name = label.replace(" ", "-").replace("(", "").replace(")", "")
    home = session.own_dir(name)
    t0 = time.time()
    proc = session.client([app] + [a.replace("{home}", home) for a in args_after], home)
    time.sleep(settle)
    hwm_start = status_field(proc.pid, "VmHWM")
    try:
        with open(f"/proc/{proc.pid}/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass
    cpu0, runs0 = thread_stats(proc.pid)
    server0, _ = thread_stats(session.sway.pid)
    a = time.time()
    time.sleep(seconds)
    cpu1, runs1 = thread_stats(proc.pid)
    server1, _ = thread_stats(session.sway.pid)
    b = time.time()
    threads = len(os.listdir(f"/proc/{proc.pid}/task"))
    hwm_after = status_field(proc.pid, "VmHWM")
    rss = status_field(proc.pid, "VmRSS")
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
    mapped = session.mapped_at(proc.pid)
    log = os.path.join(home, "state", "luminabel", "luminabel.log")
    return {
        "name": label,
        "cpu_percent": 100.0 * (cpu1 - cpu0) / 1e9 / (b - a),
        "server_cpu_percent": 100.0 * (server1 - server0) / 1e9 / (b - a),
        "wakeups_per_s": (runs1 - runs0) / (b - a),
        "threads": threads,
        "peak_rss_mb": max(hwm_start, hwm_after) / 1024.0,
        "peak_rss_after_title_mb": hwm_after / 1024.0,
        "rss_mb": rss / 1024.0,
        "first_frame_ms": None if mapped is None else (mapped - t0) * 1000,
        "app_first_frame_ms": app_first_frame_ms(log),
        "renderer": renderer_of(log),
    }


def wayland_rows(args, work):
    if os.geteuid() != 0 or not shutil.which("sway"):
        print("Wayland rows left out: they need root (to run sway as nobody) and sway", file=sys.stderr)
        return []
    tick = os.path.join(os.path.dirname(os.path.abspath(args.app)), "wayland_tick")
    session = SwaySession(work)
    try:
        rows = []
        if os.path.exists(tick):
            rows.append(measure_wayland("wayland_tick (Wayland)", session.readable_copy(tick, "tick"), [], session,
                                        args.seconds, 2.0))
        else:
            print(f"{tick} is missing: no Wayland yardstick", file=sys.stderr)
        app_argv = ["--data-dir", "{home}/data"]
        rows.append(measure_wayland("luminabel (Wayland)", session.readable_copy(args.app, "app"), app_argv, session,
                                    args.seconds, TITLE_WAIT))
        if args.before:
            rows.append(measure_wayland("before (Wayland)", session.readable_copy(args.before, "before"), app_argv,
                                        session, args.seconds, TITLE_WAIT))
        return rows
    finally:
        session.close()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--app", default=os.path.join(here, "..", "build", "luminabel"))
    ap.add_argument("--seconds", type=float, default=20.0, help="idle interval (default 20)")
    ap.add_argument("--json", action="store_true", help="print the figures as JSON")
    ap.add_argument("--no-camera", action="store_true", help="leave out camera mode")
    ap.add_argument("--no-wayland", action="store_true", help="leave out the rows on sway")
    ap.add_argument("--starts", type=int, default=9, help="starts timed to the first frame (default 9)")
    ap.add_argument("--before", help="another build of the app, measured beside it on Wayland")
    args = ap.parse_args()
    for tool in ("Xvfb", "xclock"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (apt-get install xvfb x11-apps)")

    xvfb, name = start_xvfb()
    work = tempfile.mkdtemp(prefix="luminabel-figures-")
    bus = None
    try:
        bus, bus_address = start_session_bus(work)
        home = os.path.join(work, "home")
        env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", HOME=home, DBUS_SESSION_BUS_ADDRESS=bus_address,
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_STATE_HOME=os.path.join(home, "state"))
        env.pop("SDL_VIDEODRIVER", None)
        log = os.path.join(home, "state", "luminabel", "luminabel.log")
        watch = DamageWatch(name)
        watch.start()
        rows = [
            measure("xclock -update 1", ["xclock", "-update", "1"], env, watch, args.seconds, 1.0, xvfb.pid),
            measure("luminabel", [args.app, "--data-dir", os.path.join(work, "data")], env, watch, args.seconds,
                    TITLE_WAIT, xvfb.pid),
        ]
        renderer = renderer_of(log)
        rows[1]["app_first_frame_ms"] = app_first_frame_ms(log)
        for row, argv in zip(rows, (["xclock", "-update", "1"], [args.app, "--data-dir", os.path.join(work, "data")])):
            row["first_frame_median_ms"] = first_frames(argv, env, watch, args.starts)
        if not args.no_camera:
            os.remove(log)
            rows.append(
                measure("luminabel camera", [args.app, "--camera", "test", "--data-dir", os.path.join(work, "data")],
                        env, watch, args.seconds, TITLE_WAIT, xvfb.pid, lambda wid: enter_camera(name, wid, log)))
        shots = capture_times(args.app, env, work)
        rows[1]["capture_png_ms"] = statistics.median(shots) * 1000 if shots else None
        rows[1]["fsyncs_first_frame"] = fsyncs_before_first_frame(args.app, env, work)
        if not args.no_wayland:
            rows += wayland_rows(args, work)
    finally:
        if bus:
            bus.terminate()
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)

    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    if args.json:
        print(json.dumps({"renderer": renderer, "load": load, "rows": rows}, indent=1))
        return
    cols = [("cpu_percent", "CPU % of a core", "{:.2f}"), ("server_cpu_percent", "X server/sway CPU %", "{:.2f}"),
            ("wakeups_per_s", "wakeups/s", "{:.1f}"),
            ("frames_per_s", "frames/s", "{:.1f}"),
            ("threads", "threads", "{}"), ("peak_rss_mb", "peak RSS MB", "{:.1f}"),
            ("peak_rss_after_title_mb", "peak RSS after title MB", "{:.1f}"), ("rss_mb", "RSS at the end MB", "{:.1f}"),
            ("title_cpu_percent", "title CPU %", "{:.1f}"), ("title_frames_per_s", "title frames/s", "{:.1f}"),
            ("first_frame_ms", "first frame ms", "{:.0f}"), ("app_first_frame_ms", "  (app's own log) ms", "{}"),
            ("first_frame_median_ms", "  (median, later starts)", "{:.0f}"),
            ("first_content_ms", "first content ms", "{:.0f}"), ("fsyncs_first_frame", "fsyncs to 1st frame", "{}"),
            ("second_lag_ms_median", "second lag ms (median)", "{:.1f}"),
            ("second_lag_ms_max", "second lag ms (max)", "{:.1f}"), ("capture_png_ms", "capture+PNG ms", "{:.0f}")]
    print(f"interval {args.seconds:.0f} s on Xvfb; luminabel drew with {renderer or 'an unknown renderer'}; "
          f"load average at the end {load}")
    for r in rows:
        if r.get("renderer"):
            print(f"{r['name']} drew with {r['renderer']}")
    print(f"{'':24}" + "".join(f"{r['name']:>20}" for r in rows))
    for key, title, fmt in cols:
        cells = []
        for r in rows:
            v = r.get(key)
            cells.append(f"{(fmt.format(v) if v is not None else '-'):>20}")
        print(f"{title:24}" + "".join(cells))


if __name__ == "__main__":
    main()
