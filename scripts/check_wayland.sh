#!/usr/bin/env bash
# The window on real Wayland compositors, as an unprivileged user (sway will
# not run as root): on sway's headless backend it starts on Wayland, draws
# its first frame, brings itself to the front for a second start and closes
# on the compositor's close request; on weston's headless backend, which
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
for tool in sway swaymsg weston Xvfb setpriv; do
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
# Starts a window for data folder NAME in the background; its pid in $started.
start_window() {
  own_dir "$work/$1"
  "${AS_USER[@]}" "${WL[@]}" XDG_STATE_HOME="$work/$1/state" "$BINARY" --data-dir "$work/$1/data" --assets "$ASSETS" \
    >"$work/$1.out" 2>&1 &
  started=$!
  pids+=("$started")
  wait_for "$work/$1/state/luminabel/luminabel.log" "first frame drawn" || fail "$1: no first frame on Wayland"
}

echo "== sway: starts on Wayland and draws its first frame"
start_window first
first=$started
log=$work/first/state/luminabel/luminabel.log
grep -qx "video driver: wayland" "$log" || fail "the log names no Wayland video driver"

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
echo "check_wayland: Wayland runs, raises and closes; a seatless compositor costs no crash"
