#!/usr/bin/env python3
"""What check_wake_vm.sh checks in the guest's output folder.

usage: wake_vm_checks.py OUT_DIR CONSOLE_LOG
Prints one line per check and what the run showed (when the guest slept,
woke and rang); exits 1 when a check fails.
"""
import json
import re
import sys
import time
from pathlib import Path

out = Path(sys.argv[1])
console = Path(sys.argv[2]).read_text(errors="replace") if Path(sys.argv[2]).exists() else ""
failed = []


def text(name):
    p = out / name
    return p.read_text(errors="replace") if p.exists() else ""


def json_lines(name):
    entries = []
    for line in text(name).splitlines():
        try:
            entries.append(json.loads(line))
        except ValueError:
            pass
    return entries


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (f" ({detail})" if detail else ""))
    if not ok:
        failed.append(what)


def clock(seconds):
    return time.strftime("%H:%M:%S", time.gmtime(seconds)) if seconds is not None else "?"


guest = text("guest.log")
marks = {}
for m in re.finditer(r"^T_(\w+) (\d+) ([\d.]+)$", guest, re.M):
    marks[m.group(1)] = int(m.group(2))
alarm = int(text("alarm.txt").strip() or 0) or None
events = json_lines("qmp.jsonl")
suspended = [e["host_time"] for e in events if e.get("event") == "SUSPEND"]
woke = [e["host_time"] for e in events if e.get("event") == "WAKEUP"]
notify = [e for e in json_lines("notify.jsonl") if e.get("ev") == "notify"]
timer = text("timer.txt")
agent_log = text("lb-agent.log")
refused_log = text("lb2-agent.log")
journal = text("journal.txt")

check("the guest script ran to its end", "T_end" in guest, (guest.strip().splitlines() or ["no output"])[-1])
check("the machine can sleep to RAM (S3)", "[deep]" in text("mem_sleep.txt"), text("mem_sleep.txt").strip())
check("the window ran and scheduled the alarm", "lb window rc=0" in guest)
check("the wake timer is in the user's manager, waking the machine",
      "Id=luminabel-wake.timer" in timer and "WakeSystem=yes" in timer, " ".join(
          line for line in timer.splitlines() if line.startswith(("TimersCalendar", "NextElapse"))))
wake_at = alarm - 60 if alarm else None
calendar = re.search(r"OnCalendar=(\S+ \S+ UTC)", timer)  # the session's zone is not the manager's
check("the timer fires a minute before the alarm",
      bool(calendar and wake_at and calendar.group(1).endswith(clock(wake_at) + " UTC")),
      f"alarm {clock(alarm)}, timer {calendar.group(1) if calendar else '?'}")
check("the guest suspended", len(suspended) == 1 and "PM: suspend entry (deep)" in journal + text("dmesg.txt"),
      f"{len(suspended)} SUSPEND events")
check("the guest woke on its own (the host never woke it)", len(woke) == 1 and "T_resumed" in guest,
      f"{len(woke)} WAKEUP events")
slept = woke[0] - suspended[0] if suspended and woke else None
resumed = marks.get("resumed")  # the guest's wall clock, at most a moment after the wake
check("it woke at the timer, a minute before the alarm",
      resumed is not None and wake_at is not None and -1 <= resumed - wake_at <= 5,
      f"slept {slept or 0:.1f} s, awake again by {clock(resumed)}, timer {clock(wake_at)}")
rang = notify[0]["wall"] if notify and "wall" in notify[0] else None
check("the agent rang at the alarm's minute", rang is not None and alarm is not None and alarm <= rang < alarm + 60,
      f"bubble at {clock(rang)} ({notify[0]['summary'] if notify else 'none'}), alarm {clock(alarm)}")
check("the agent's log says it rang", "alarm: playing " in agent_log or "alarm: the voice " in agent_log)
check("the agent kept the timer in place going to sleep", "wake timer: going to sleep" in agent_log)
check("the agent did not find the timer refused", "will not wake" not in agent_log)
ring_locks = [" ".join(line.split()) for line in text("inhibitors.txt").splitlines()
              if "ルミナベル" in line and "アラームが鳴っています" in line and " lb " in f" {line} "]
check("the ring holds the machine awake (a logind block lock on sleep:idle)",
      len(ring_locks) == 1 and "sleep:idle" in ring_locks[0] and ring_locks[0].endswith("block"),
      ring_locks[0] if ring_locks else "none")
locked = marks.get("locked")
if locked is not None and rang is not None:
    check("the lock was there within 5 s of the bubble", locked - rang <= 5, f"{locked - rang:.0f} s")

# lb2's manager, as Debian 12's systemd 252 has it, may not wake the machine.
status = json.loads(text("lb2-wake_status.json") or "{}")
check("without CAP_WAKE_ALARM the agent finds the timer refused", status.get("wake") == "not-permitted", str(status))
refusals = [line for line in refused_log.splitlines() if "will not wake" in line]
check("and says why, once, in its log", len(refusals) == 1 and "Operation not permitted" in refusals[0],
      refusals[0] if refusals else "no line")
note = [o.get("text", "") for e in json_lines("lb2-trace.jsonl") if e.get("ev") == "dump" for o in e.get("objects", [])
        if o.get("path") == "SettingMenu/TopPanel/Frame/AppPage/WakeNote/Text"]
check("and アプリ設定 shows it", bool(note) and "254" in note[-1], note[-1] if note else "no WakeNote in the dump")

print("-- the agent's log:")
for line in agent_log.splitlines()[-12:]:
    print("   " + line)
print("-- lb2's agent (no CAP_WAKE_ALARM):")
for line in refusals:
    print("   " + line)
if failed:
    print("-- the guest's output:")
    for line in guest.splitlines()[-20:]:
        print("   " + line)
    for line in console.splitlines()[-15:]:
        print("   console: " + line)
sys.exit(1 if failed else 0)
