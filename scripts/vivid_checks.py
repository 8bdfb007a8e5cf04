#!/usr/bin/env python3
"""What check_vivid.sh checks in the guest's output folder.

usage: vivid_checks.py OUT_DIR CONSOLE_LOG
Prints one line per check and a summary of what the app chose and received;
exits 1 when a check fails.
"""
import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "bench"))
from frame_crops import read_png  # noqa: E402  (the one PNG reader of the repository's scripts)

out = Path(sys.argv[1])
console = Path(sys.argv[2]).read_text(errors="replace") if Path(sys.argv[2]).exists() else ""
failed = []


def text(name):
    p = out / name
    return p.read_text(errors="replace") if p.exists() else ""


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (f" ({detail})" if detail else ""))
    if not ok:
        failed.append(what)


trace = []
for line in text("trace.jsonl").splitlines():
    try:
        trace.append(json.loads(line))
    except ValueError:
        pass
logs = text("app.out").splitlines()  # the log goes to standard output
camera = [e for e in trace if e.get("ev") == "camera"]
starts = [e for e in camera if e.get("state") == "start"]
stops = [e for e in camera if e.get("state") == "stop"]
dumps = [e["objects"] for e in trace if e.get("ev") == "dump"]
boxes = [e.get("message", "") for e in trace if e.get("ev") == "dialog" and e.get("state") == "open"]


def view(dump):
    return next((o for o in dump if o["path"] == "CameraObj/CameraImage"), None)


gtest = text("gtest.txt")
nodes = text("nodes.txt").split()
check("the guest ran to its end", "guest rc=0" in text("guest.rc"), text("guest.rc").strip() or "no guest.rc")
check("vivid made a capture, an output and a metadata node", len(nodes) == 3, " ".join(nodes))
passed = re.search(r"\[  PASSED  \] (\d+) tests?", gtest)
check("the V4L2 tests passed, none skipped", bool(passed) and "[  SKIPPED ]" not in gtest and "FAILED" not in gtest,
      f"{passed.group(1)} passed" if passed else "see gtest.txt")
check("the app ended well", "app rc=0" in text("guest.log"), "see app.out")
check("camera mode started three times", logs.count("Camera Start") == 3, f"{logs.count('Camera Start')} starts")
first = starts[0] if starts else {}
check("the chosen device, format, size and rate are logged and traced",
      any(t.startswith("Camera device: /dev/video0") for t in logs) and first.get("device") == "/dev/video0"
      and first.get("format") == "YUYV", str(first))
check("a frame rate of at least 25 was asked for and given", first.get("fps", 0) >= 25, f"{first.get('fps')} fps")
rate = stops[0]["received"] / stops[0]["seconds"] if stops and stops[0].get("seconds") else 0
check("at least 25 frames a second received over the first visit", rate >= 25,
      f"{stops[0] if stops else 'no stop event'}, {rate:.1f} fps")
v = view(dumps[0]) if dumps else None
w, h = first.get("size", [0, 0])
shape = v and h and abs(v["size"][0] / v["size"][1] - w / h) < 0.01
check("the picture view shows the stream in its shape", bool(v and v.get("sprite") == "camera" and shape),
      str(v and (v.get("sprite"), v["size"])))
try:
    _, _, rows = read_png(out / "camera.png")
    # vivid's colour bars, 75 %: white, yellow, cyan, green, magenta, red, blue, black; sampled
    # in the first two bars near the bottom of the picture (its text is at the top), beside her.
    top = int(960 + (v["size"][1] / 2 if v else 0)) - 40
    white, yellow = rows[top][40 * 3:40 * 3 + 3], rows[top][180 * 3:180 * 3 + 3]
    bars = min(white) > 150 and yellow[0] > 150 and yellow[1] > 150 and yellow[2] < 80
    check("the screen shows vivid's colour bars", bars, f"white {tuple(white)}, yellow {tuple(yellow)} at y {top}")
except (OSError, ValueError, IndexError, SystemExit) as e:
    check("the screen shows vivid's colour bars", False, str(e))
busy = next((b for b in boxes if b.startswith("カメラを使えません")), None)
check("a camera another program streams from is refused with a box", bool(busy), repr(busy))
lost = next((b for b in boxes if b.startswith("カメラが見つかりません")), None)
check("an unplugged camera ends in the camera-missing box", bool(lost), repr(lost))
modes = [e["mode"] for e in trace if e.get("ev") == "mode"]
check("each fault went back to the clock", modes.count("Game") >= 4, " ".join(modes))
scans = [t for t in logs if t.startswith("Camera scan:")]
check("one scan per camera-mode start, and one at launch", len(scans) == 5, f"{len(scans)} scans")
dmesg = text("dmesg.txt")
opens = {n: len(re.findall(rf"video{n}: open", dmesg)) for n in range(3)}
check("the output and metadata nodes are opened by the scans alone", opens[1] == opens[2] <= len(scans), str(opens))

print("app log:")
for t in logs:
    if t.startswith("Camera"):
        print("   ", t)
for k in ("T_shell", "T_vivid", "T_gtest", "T_app"):
    m = re.search(rf"{k} (\S+)", text("guest.log"))
    print(f"    guest uptime at {k[2:]}: {m.group(1) if m else '?'} s")
print("faults:", " / ".join(text("faults.txt").split("\n")).strip(" /"))
if failed:
    if "guest rc=0" not in text("guest.rc"):
        print("the virtual machine's console, last lines:", *console.splitlines()[-15:], sep="\n    ")
    print(f"check_vivid: {len(failed)} checks failed; the guest's files: {out}")
    sys.exit(1)
