#!/usr/bin/env python3
"""What the alarm agent costs while it waits: CPU, wakeups and memory of
`luminabel --alarm-agent` with an alarm scheduled far ahead, over a quiet
stretch. Run it inside a session bus to include the notification client:

    dbus-run-session -- python3 bench/alarm_agent_idle.py build/luminabel [SECONDS]
"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time


def sample(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    status = dict(line.split(":", 1) for line in open(f"/proc/{pid}/status"))
    switches = int(status["voluntary_ctxt_switches"]) + int(status["nonvoluntary_ctxt_switches"])
    return int(fields[11]) + int(fields[12]), switches, status["VmRSS"].strip(), status["Threads"].strip()


def main():
    exe = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    with tempfile.TemporaryDirectory() as data:
        os.makedirs(os.path.join(data, "SaveData"))
        alarm = {"id": 1, "channel": "vne_alarm_01", "title": "ヴィオネのアラーム", "text": "時間だぞ～",
                 "smallIcon": "small_icon", "largeIcon": "large_icon_vne", "intent": "Week:0x7F",
                 "fire": "2099-01-01 07:00:00", "number": 1}
        with open(os.path.join(data, "SaveData", "alarm_schedule.json"), "w") as f:
            json.dump({"alarm": alarm, "nextId": 2}, f)
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(data, "state"))
        agent = subprocess.Popen([exe, "--alarm-agent", "--data-dir", data], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2)  # past the start
        cpu0, sw0, _, _ = sample(agent.pid)
        time.sleep(seconds)
        cpu1, sw1, rss, threads = sample(agent.pid)
        agent.send_signal(signal.SIGTERM)
        agent.wait()
    hz = os.sysconf("SC_CLK_TCK")
    print(f"alarm agent idle over {seconds:.0f} s: CPU {100 * (cpu1 - cpu0) / hz / seconds:.3f} % of a core, "
          f"{(sw1 - sw0) / seconds:.2f} wakeups/s, RSS {rss}, {threads} threads")


if __name__ == "__main__":
    main()
