#!/bin/sh
# Runs inside the virtual machine of check_vivid.sh: the app's files are in
# /opt, everything it writes goes to /mnt (the host's output folder).
export PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
T() { echo "T_$1 $(cut -d' ' -f1 /proc/uptime)"; }
T shell
# A capture node, an output node and a metadata capture node: only the first is a camera.
modprobe vivid n_devs=1 node_types=0x20101 || exit 3
ls /dev/video* >/mnt/nodes.txt
v4l2-ctl -d /dev/video0 --list-formats-ext >/mnt/formats.txt 2>&1
T vivid
LUMINABEL_VIVID=1 /opt/luminabel_tests --gtest_filter='V4l2*:Vivid.*' >/mnt/gtest.txt 2>&1
echo "gtest rc=$?"
T gtest

Xvfb :1 -screen 0 600x1000x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
X=$!
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X1 ] && break; sleep 0.1; done
# Every open and close of the camera's node goes to the kernel log.
echo 4 >/sys/class/video4linux/video0/dev_debug
dmesg -C

# The window: camera mode streams; entered again while another program
# streams from the camera, it is refused; entered once more it streams until
# the camera is unplugged (vivid unbound), and again once it is back.
# Into camera mode through the side menu.
enter='tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
tap UIFadeGroup/SideMenu/Panel/Buttons/Camera'
cat >/tmp/cam.txt <<S
wait 5
$enter
wait 7
dump
screenshot /mnt/camera.png
tap BackArrowButton
wait 3
$enter
wait 4
dump
key return
wait 2
$enter
wait 7
dump
key return
wait 2
$enter
wait 5
dump
tap BackArrowButton
wait 1.5
quit
S
TRACE=/tmp/trace.jsonl
: >$TRACE
# How often an event matching the pattern is in the trace so far.
seen() { grep -c "$1" $TRACE 2>/dev/null || true; }
# Waits up to 30 s until it is there N times.
await() {
  for _ in $(seq 300); do [ "$(seen "$1")" -ge "$2" ] && return 0; sleep 0.1; done
  echo "gave up waiting for $2 × $1"
  return 1
}
STARTED='"ev":"camera".*"state":"start"'
STOPPED='"ev":"camera".*"state":"stop"'
BOX='"ev":"dialog".*"state":"open"'
DRV=/sys/bus/platform/drivers/vivid
(
  await "$STOPPED" 1 || exit
  v4l2-ctl -d /dev/video0 --stream-mmap --stream-count=100000 >/dev/null 2>&1 &
  H=$!
  echo "holder $H takes the camera"
  await "$BOX" 1
  kill $H
  wait $H
  echo "holder gone"
  await "$STARTED" 2 || exit
  sleep 2
  echo vivid.0 >$DRV/unbind && echo "vivid unbound"
  await "$BOX" 2 || exit
  echo vivid.0 >$DRV/bind && echo "vivid bound again"
) >/mnt/faults.txt 2>&1 &
F=$!

DISPLAY=:1 SDL_AUDIODRIVER=dummy LUMINABEL_CAMERA_FORMATS=YUYV /opt/luminabel --script /tmp/cam.txt \
  --camera /dev/video0 --data-dir /tmp/data --clock "2024-04-01 10:17:20" --trace $TRACE >/mnt/app.out 2>&1
echo "app rc=$?"
T app
wait $F
cp $TRACE /mnt/trace.jsonl
dmesg >/mnt/dmesg.txt
kill $X
