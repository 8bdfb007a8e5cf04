#!/usr/bin/env bash
# The window on real Wayland compositors, as an unprivileged user (sway will
# not run as root): on sway's headless backend it starts on Wayland, draws
# its first frame, brings itself to the front for a second start and closes
# on the compositor's close request; without a GPU it draws without a GL
# stack, its clock's second ticks reach the compositor with damage of only
# the changed digits (WAYLAND_DEBUG), and a screenshot of the output (grim)
# shows the clock screen; on weston's headless backend, which
# offers no input seat, it never crashes: it runs on X11 (Xvfb standing in
# for XWayland) or, without X, exits with a message that says why.
#   check_wayland.sh BINARY ASSETS
set -euo pipefail
BINARY=$(realpath "${1:?usage: check_wayland.sh BINARY ASSETS}")
ASSETS=$(realpath "${2:?usage: check_wayland.sh BINARY ASSETS}")
USER_ID=${LUMINABEL_WAYLAND_UID:-65534}  # nobody
GROUP_ID=${LUMINABEL_WAYLAND_GID:-65534}

if [[ $(id -u) -ne 0 ]]; then
  echo "check_wayland: not root, so it cannot run the compositors as another user; skipped"
  exit 0
fi
for tool in sway swaymsg weston Xvfb setpriv grim; do
  command -v "$tool" >/dev/null || { echo "check_wayland: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d /tmp/luminabel-wayland.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check_wayland: $*"
  for log in "$work"/*/state/luminabel/luminabel.log "$work"/*.log; do
    [[ -f $log ]] && { echo "--- $log"; tail -20 "$log"; }
  done
  exit 1
}
# A folder of the test user's own.
own_dir() {
  mkdir -p "$1"
  chown "$USER_ID:$GROUP_ID" "$1"
  chmod 700 "$1"
}
# A command, not a function: a process started with it in the background is the app itself.
AS_USER=(setpriv --reuid="$USER_ID" --regid="$GROUP_ID" --clear-groups env -i PATH=/usr/bin:/bin HOME="$work/home")
# Waits up to 30 s for a line in a file.
wait_for() {
  local file=$1 text=$2
  for _ in $(seq 300); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
own_dir "$work/home"
# The test user may not reach the build tree (a clone under /root): it runs a copy.
mkdir -p "$work/app"
cp "$BINARY" "$work/app/luminabel"
cp -r "$ASSETS" "$work/app/assets"
chmod -R a+rX "$work/app"
BINARY=$work/app/luminabel
ASSETS=$work/app/assets

# --- sway: a compositor with a seat -------------------------------------------------
own_dir "$work/sway-run"
printf 'output HEADLESS-1 resolution 1280x1024\nfocus_on_window_activation focus\n' >"$work/sway.conf"
"${AS_USER[@]}" XDG_RUNTIME_DIR="$work/sway-run" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  compgen -G "$work/sway-run/sway-ipc.*.sock" >/dev/null && compgen -G "$work/sway-run/wayland-?" >/dev/null && break
  sleep 0.1
done
socket=$(compgen -G "$work/sway-run/wayland-?" | head -1) || fail "sway did not start"
ipc=$(compgen -G "$work/sway-run/sway-ipc.*.sock" | head -1)
WL=(XDG_RUNTIME_DIR="$work/sway-run" WAYLAND_DISPLAY="$(basename "$socket")" SDL_AUDIODRIVER=dummy)
sway_msg() { "${AS_USER[@]}" SWAYSOCK="$ipc" swaymsg "$@"; }
# "PID focused" for each window.
windows() {
  sway_msg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid"): print(n["pid"], n.get("focused"))
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))'
}
# Starts a window for data folder NAME in the background (with the
# environment in EXTRA_ENV); its pid in $started.
EXTRA_ENV=()
start_window() {
  own_dir "$work/$1"
  "${AS_USER[@]}" "${WL[@]}" "${EXTRA_ENV[@]}" XDG_STATE_HOME="$work/$1/state" "$BINARY" --data-dir "$work/$1/data" \
    --assets "$ASSETS" --camera test >"$work/$1.out" 2>&1 &
  started=$!
  pids+=("$started")
  wait_for "$work/$1/state/luminabel/luminabel.log" "first frame drawn" || fail "$1: no first frame on Wayland"
}

echo "== sway: starts on Wayland and draws its first frame"
EXTRA_ENV=(WAYLAND_DEBUG=1)  # its requests, on its stderr
start_window first
EXTRA_ENV=()
first=$started
log=$work/first/state/luminabel/luminabel.log
grep -qx "video driver: wayland" "$log" || fail "the log names no Wayland video driver"

echo "== sway, no GPU: drawn without a GL stack, into buffers of its own"
grep -q "^drawing with the software renderer into shared-memory buffers of its own (wl_shm)" "$log" ||
  fail "the log names another way of drawing: $(grep '^drawing with' "$log")"
if grep -E "libEGL|libGL|libLLVM" "/proc/$first/maps" >/dev/null; then
  fail "a GL library is loaded: $(grep -oE '[^/]*(libEGL|libGL|libLLVM)[^ ]*' "/proc/$first/maps" | sort -u | tr '\n' ' ')"
fi

echo "== sway: the second ticks are presented with damage of the digits only"
sleep 8  # the title runs 4.6 s; then the clock screen only ticks
from=$(wc -c <"$work/first.out")
sleep 3.5
size=$(sway_msg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") == '"$first"': print(n["rect"]["width"], n["rect"]["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))' | head -1)
[[ -n $size ]] || fail "the window is not in sway's tree"
tail -c +"$((from + 1))" "$work/first.out" | python3 -c '
import re, sys
width, height = map(int, sys.argv[1:3])
damage, commits = {}, []
for line in sys.stdin:
    m = re.search(r"-> wl_surface@(\d+)\.(damage_buffer|damage|commit)\((.*)\)", line)
    if not m: continue
    surface, request, args = m.groups()
    if request == "commit":
        if surface in damage: commits.append(damage.pop(surface))
        continue
    x, y, w, h = map(int, args.split(","))
    box = damage.get(surface)
    if box:
        x0, y0 = min(x, box[0]), min(y, box[1])
        w, h = max(x + w, box[0] + box[2]) - x0, max(y + h, box[1] + box[3]) - y0
        x, y = x0, y0
    damage[surface] = (x, y, w, h)
print("presented in 3.5 s:", " ".join("%dx%d@%d,%d" % (w, h, x, y) for x, y, w, h in commits), "(window %dx%d)" % (width, height))
if len(commits) < 3: sys.exit("fewer than three presented frames in 3.5 s")
big = [c for c in commits if c[2] * c[3] * 4 > width * height]
if big: sys.exit("frames damaged over a quarter of the window: %s" % big)
' $size || fail "the ticks are not presented with small damage"

# A screenshot of the output (grim) whose middle is the clock screen, not
# one flat colour; kept as LUMINABEL_WAYLAND_SHOT-NAME.png when that is set.
check_screenshot() {
  local name=$1 shot=$work/home/$1.ppm
  "${AS_USER[@]}" "${WL[@]}" grim -t ppm "$shot" || fail "grim could not take a screenshot"
  python3 - "$shot" <<'PY' || fail "$name: the screenshot shows no clock screen"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
assert parts[0] == b"P6", "not a binary PPM"
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
colours = set()  # in the middle third, where the window's picture is
for y in range(h // 3, 2 * h // 3, 7):
    row = pixels[y * w * 3:(y + 1) * w * 3]
    for x in range(w // 3, 2 * w // 3, 5):
        colours.add(row[x * 3:x * 3 + 3])
print("screenshot %dx%d: %d colours in its middle" % (w, h, len(colours)))
if len(colours) < 200: sys.exit("the middle of the output is nearly flat")
PY
  if [[ -n ${LUMINABEL_WAYLAND_SHOT:-} ]]; then  # a PNG to look at
    "${AS_USER[@]}" "${WL[@]}" grim "$work/home/$name.png" && cp "$work/home/$name.png" "$LUMINABEL_WAYLAND_SHOT-$name.png"
    echo "the screenshot is kept in $LUMINABEL_WAYLAND_SHOT-$name.png"
  fi
}

echo "== sway: a screenshot of the output shows the clock screen"
check_screenshot window

echo "== sway: full screen, the window draws at its new size"
sway_msg "[pid=$first] fullscreen enable" >/dev/null
sleep 1.5
check_screenshot fullscreen
sway_msg "[pid=$first] fullscreen disable" >/dev/null

echo "== sway: clicks reach the window through its picture (a virtual pointer)"
# The side menu's tab, then its camera button: points of the 1080 x 1920
# layout, which stand at the right edge and the middle of the canvas; the
# canvas takes the window's shape (1920 tall on a wider window, 1080 wide on
# a narrower one) and fills it at one scale.
points=$(sway_msg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") == '"$first"':
        r, w = n["rect"], n["window_rect"]
        x, y, width, height = r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]
        cw, ch = (1920 * width / height, 1920) if width * 1920 >= height * 1080 else (1080, 1080 * height / width)
        s = height / ch
        for cx, cy in ((1032, 955), (957, 713)):
            print("%d,%d" % (x + (cw - 1080 + cx) * s, y + ((ch - 1920) / 2 + cy) * s))
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))')
cp "$(dirname "$(realpath "$0")")/wayland_click.py" "$work/app/" && chmod a+rx "$work/app/wayland_click.py"
# shellcheck disable=SC2086  # one argument a point
"${AS_USER[@]}" "${WL[@]}" python3 "$work/app/wayland_click.py" 1280 1024 $points || fail "no virtual pointer"
wait_for "$log" "Camera Start" || fail "the clicks did not reach the window (no camera mode)"

echo "== sway: a second start brings the first window to the front"
start_window other
other=$started
windows | grep -qx "$other True" || fail "the other window did not take the focus: $(windows)"
"${AS_USER[@]}" "${WL[@]}" XDG_STATE_HOME="$work/other/state" "$BINARY" --data-dir "$work/first/data" --assets "$ASSETS" \
  >"$work/second.out" 2>&1 || fail "the second start failed: $(cat "$work/second.out")"
grep -q "its window is brought to the front" "$work/second.out" || fail "the second start says: $(cat "$work/second.out")"
for _ in $(seq 100); do windows | grep -qx "$first True" && break; sleep 0.1; done
windows | grep -qx "$first True" || fail "the first window did not come to the front: $(windows)"

echo "== sway: a close request ends the app"
for pid in "$first" "$other"; do
  sway_msg "[pid=$pid] kill" >/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "window $pid ignored the close request"
  wait "$pid" || fail "window $pid ended with $? after the close request"
done

# --- weston: a compositor without a seat -------------------------------------------
own_dir "$work/weston-run"
"${AS_USER[@]}" XDG_RUNTIME_DIR="$work/weston-run" weston --backend=headless-backend.so --socket=wl-seatless --idle-time=0 \
  --no-config >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S $work/weston-run/wl-seatless ]] && break; sleep 0.1; done
[[ -S $work/weston-run/wl-seatless ]] || fail "weston did not start"
SEATLESS=(XDG_RUNTIME_DIR="$work/weston-run" WAYLAND_DISPLAY=wl-seatless SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy)

echo "== weston without a seat, no X: a clear message, no crash"
own_dir "$work/seatless"
set +e
"${AS_USER[@]}" "${SEATLESS[@]}" XDG_STATE_HOME="$work/seatless/state" "$BINARY" --data-dir "$work/seatless/data" \
  --assets "$ASSETS" >"$work/seatless.out" 2>&1
rc=$?
set -e
((rc == 1)) || fail "without a seat it ended with $rc: $(cat "$work/seatless.out")"
grep -q "offers no input seat" "$work/seatless.out" || fail "no clear message: $(cat "$work/seatless.out")"

echo "== weston without a seat, X there: the window runs on X11"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
own_dir "$work/fallback"
printf 'wait 1\nquit\n' >"$work/quit.txt"
"${AS_USER[@]}" "${SEATLESS[@]}" DISPLAY=":$(cat "$work/display")" XDG_STATE_HOME="$work/fallback/state" "$BINARY" \
  --script "$work/quit.txt" --data-dir "$work/fallback/data" --assets "$ASSETS" >"$work/fallback.out" 2>&1 ||
  fail "the fallback run failed: $(cat "$work/fallback.out")"
log=$work/fallback/state/luminabel/luminabel.log
grep -q "offers no input seat .*; the window runs on X11 (XWayland)" "$log" || fail "no fallback line in the log"
grep -qx "video driver: x11" "$log" || fail "the fallback did not run on X11"
grep -q "first frame drawn" "$log" || fail "no first frame on X11"
echo "check_wayland: Wayland runs without GL, presents small damage, draws, raises and closes; a seatless compositor costs no crash"
