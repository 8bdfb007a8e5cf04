#!/usr/bin/env python3
"""A desktop notification server for the end-to-end tests, run inside a
private session bus (dbus-run-session). It records every call as a JSON line
in --log, starts COMMAND with an argument vector, can kill it once a file
appears, can answer the first notification with an action (or `dismiss`:
closed by the user), and ends when enough notifications arrived or the time
is up.

    dbus-run-session -- python3 notification_session.py --log LOG
        [--notifications N] [--timeout S] [--answer ACTION]
        [--kill-when PATH] [--agent-lock PATH] [--kill-after-notify S]
        [--systemd MODE] [--logind MODE] [--sleep-after S] -- COMMAND...

With --systemd or --logind the stand-ins of fake_login_managers.py serve on
the same bus, which COMMAND then also has as its system bus.
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

IFACE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


def plain(value):
    """D-Bus values as JSON; pictures and byte arrays are left out."""
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    if isinstance(value, (dbus.String, str)):
        return str(value)
    if isinstance(value, (dbus.Byte, dbus.Int16, dbus.Int32, dbus.Int64, dbus.UInt16, dbus.UInt32, dbus.UInt64, int)):
        return int(value)
    return None


class Server(dbus.service.Object):
    def __init__(self, bus, session):
        super().__init__(bus, PATH)
        self.session = session
        self.next_id = 1

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        nid = int(replaces_id) or self.next_id
        self.next_id = max(self.next_id, nid + 1)
        self.session.record({
            "ev": "notify", "id": nid, "app": str(app_name), "icon": str(app_icon),
            "summary": str(summary), "body": str(body), "actions": [str(a) for a in actions],
            "hints": {str(k): plain(v) for k, v in hints.items() if plain(v) is not None},
            "timeout": int(timeout)})
        self.session.on_notify(self, nid)
        if self.session.args.kill_after_notify is not None and self.session.count == 1:
            GLib.timeout_add(int(self.session.args.kill_after_notify * 1000), self.session.kill_child)
        return dbus.UInt32(nid)

    @dbus.service.method(IFACE, in_signature="u")
    def CloseNotification(self, nid):
        self.session.record({"ev": "close", "id": int(nid)})
        self.NotificationClosed(nid, dbus.UInt32(3))

    @dbus.service.method(IFACE, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body", "icon-static", "persistence"]

    @dbus.service.method(IFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("luminabel-test", "luminabel", "1", "1.2")

    @dbus.service.signal(IFACE, signature="us")
    def ActionInvoked(self, nid, action):
        pass

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass


class Session:
    def __init__(self, args):
        self.args = args
        self.log = open(args.log, "w", encoding="utf-8")
        self.count = 0
        self.answered = False
        self.loop = GLib.MainLoop()
        self.child = None

    def record(self, entry):
        entry = {**entry, "wall": round(time.time(), 3)}  # the wall clock, which runs on through a sleep
        self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        self.log.flush()

    def on_notify(self, server, nid):
        self.count += 1
        if self.args.answer and not self.answered:
            self.answered = True

            def answer():
                self.record({"ev": "answer", "id": nid, "action": self.args.answer})
                if self.args.answer == "dismiss":
                    server.NotificationClosed(dbus.UInt32(nid), dbus.UInt32(2))
                else:
                    server.ActionInvoked(dbus.UInt32(nid), self.args.answer)
                return False
            GLib.timeout_add(500, answer)
        if self.count >= self.args.notifications:
            GLib.timeout_add(int(self.args.linger * 1000), self.finish)

    def watch_kill(self):
        if self.child and self.child.poll() is None and os.path.exists(self.args.kill_when):
            self.child.kill()
            self.child.wait()
            self.record({"ev": "killed", "pid": self.child.pid})
            return False
        return self.child is not None and self.child.poll() is None

    def kill_child(self):
        if self.child and self.child.poll() is None:
            self.child.kill()
            self.child.wait()
            self.record({"ev": "killed", "pid": self.child.pid})
        return False

    def finish(self):
        self.loop.quit()
        return False

    def run(self):
        env = dict(os.environ)
        if self.args.systemd or self.args.logind:
            env["DBUS_SYSTEM_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        self.child = subprocess.Popen(self.args.command, env=env)
        self.record({"ev": "started", "pid": self.child.pid})
        if self.args.kill_when:
            GLib.timeout_add(100, self.watch_kill)
        GLib.timeout_add(int(self.args.timeout * 1000), self.finish)
        self.loop.run()
        if self.child.poll() is None:
            self.child.send_signal(signal.SIGTERM)
            try:
                self.child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.child.kill()
        if self.args.agent_lock and os.path.exists(self.args.agent_lock):
            try:
                pid = int(open(self.args.agent_lock).read().strip() or 0)
                if pid > 0:
                    os.kill(pid, signal.SIGTERM)
                    self.record({"ev": "agent-stopped", "pid": pid})
            except (ValueError, ProcessLookupError, PermissionError):
                pass
        self.record({"ev": "end", "notifications": self.count})


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log", required=True)
    ap.add_argument("--notifications", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=20)
    ap.add_argument("--linger", type=float, default=1.5)
    ap.add_argument("--answer")
    ap.add_argument("--kill-when")
    ap.add_argument("--agent-lock")
    ap.add_argument("--kill-after-notify", type=float)
    ap.add_argument("--systemd")
    ap.add_argument("--logind")
    ap.add_argument("--sleep-after", type=float)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    if args.command and args.command[0] == "--":
        args.command = args.command[1:]
    if not args.command:
        ap.error("no command")
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(IFACE, bus, do_not_queue=True)
    session = Session(args)
    server = Server(bus, session)
    managers = []
    if args.systemd or args.logind:
        import fake_login_managers
        managers = fake_login_managers.start_managers(bus, args.systemd or "none", args.logind or "none", session.record,
                                                      args.sleep_after)
    session.run()
    del server, name, managers


if __name__ == "__main__":
    sys.exit(main())
