#!/usr/bin/env python3
"""Records the events of a qemu machine's QMP socket (SUSPEND, WAKEUP,
SHUTDOWN...) as JSON lines, each with the host's time, until qemu ends.

usage: qmp_events.py SOCKET OUT_FILE
"""
import json
import socket
import sys
import time

path, out = sys.argv[1], sys.argv[2]
s = socket.socket(socket.AF_UNIX)
for _ in range(200):  # qemu makes the socket as it starts
    try:
        s.connect(path)
        break
    except OSError:
        time.sleep(0.05)
else:
    sys.exit(f"qmp_events: no qemu at {path}")
s.sendall(b'{"execute": "qmp_capabilities"}\n')
with open(out, "w") as log, s.makefile("r") as lines:
    for line in lines:
        try:
            message = json.loads(line)
        except ValueError:
            continue
        if "event" in message:
            message["host_time"] = time.time()
            log.write(json.dumps(message) + "\n")
            log.flush()
