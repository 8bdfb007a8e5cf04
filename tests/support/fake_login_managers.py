#!/usr/bin/env python3
"""Stand-ins for the user's systemd (org.freedesktop.systemd1) and for logind
(org.freedesktop.login1), for the tests, on one private bus that serves as
both the session and the system bus:

    dbus-run-session --config-file=fake_portal_bus.conf -- \
        python3 fake_login_managers.py --log LOG [--systemd MODE] [--logind MODE]

It prints the bus address on a line of its own once both are on the bus,
records each call as a JSON line in --log, and ends when its standard input
closes. notification_session.py starts the same services beside its
notification server (--systemd, --logind).

systemd modes: ok (timers start), refuse (a timer fails with result
'resources', as systemd before 254 does for WakeSystem= in a user manager),
eperm (StartTransientUnit itself answers "Operation not permitted"), lazy
(a stopped unit goes 0.3 s later), agent (luminabel-wake.service runs: the
agent lives in it), none (no systemd on the bus).
logind modes: ok, deny (Inhibit is refused), none (no logind on the bus).
--sleep-after S: logind says PrepareForSleep(true) S seconds after the start,
and PrepareForSleep(false) once every delay lock went (or after 5 s).
"""
import argparse
import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_stand_in import plain, serve_until_stdin_closes  # noqa: E402

SYSTEMD = "org.freedesktop.systemd1"
MANAGER = "org.freedesktop.systemd1.Manager"
UNIT_ROOT = "/org/freedesktop/systemd1/unit"
LOGIND = "org.freedesktop.login1"
LOGIND_MANAGER = "org.freedesktop.login1.Manager"
PROPERTIES = "org.freedesktop.DBus.Properties"


def unit_path(name):
    escaped = "".join(c if c.isalnum() else "_%02x" % ord(c) for c in name)
    return UNIT_ROOT + "/" + escaped


class Recorder:
    def __init__(self, path):
        self.path = path

    def __call__(self, entry):
        if not self.path:
            return
        with open(self.path, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry, ensure_ascii=False) + "\n")


class NoSuchUnit(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.systemd1.NoSuchUnit"


class UnitExists(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.systemd1.UnitExists"


class NotPermitted(dbus.DBusException):
    _dbus_error_name = "System.Error.EPERM"


class AccessDenied(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.AccessDenied"


class Units(dbus.service.FallbackObject):
    """Every unit's properties, under one path."""

    def __init__(self, bus, systemd):
        super().__init__(bus, UNIT_ROOT)
        self.systemd = systemd

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v", rel_path_keyword="rel")
    def Get(self, interface, prop, rel=None):
        for name, unit in self.systemd.units.items():
            if unit_path(name) == UNIT_ROOT + rel:
                if prop == "ActiveState":
                    return dbus.String(unit["state"], variant_level=1)
                if prop == "Result":
                    return dbus.String(unit.get("result", "success"), variant_level=1)
                return dbus.String("", variant_level=1)
        raise NoSuchUnit("Unit not loaded.")


class Systemd(dbus.service.Object):
    def __init__(self, bus, mode, record):
        super().__init__(bus, "/org/freedesktop/systemd1")
        self.mode = mode
        self.record = record
        self.units = {}
        if mode == "agent":
            self.units["luminabel-wake.service"] = {"state": "active"}
        self.unit_objects = Units(bus, self)

    def _unit(self, name):
        if name not in self.units:
            raise NoSuchUnit("Unit %s not loaded." % name)
        return self.units[name]

    @dbus.service.method(MANAGER, in_signature="ssa(sv)a(sa(sv))", out_signature="o")
    def StartTransientUnit(self, name, mode, props, aux):
        self.record({"ev": "start", "name": str(name), "mode": str(mode),
                     "props": {str(k): plain(v) for k, v in props},
                     "aux": [{"name": str(n), "props": {str(k): plain(v) for k, v in p}} for n, p in aux]})
        for unit in [str(name)] + [str(n) for n, _ in aux]:
            if unit in self.units:
                raise UnitExists("Unit %s was already loaded or has a fragment file." % unit)
        if self.mode == "eperm":
            raise NotPermitted("Operation not permitted")
        unit = {"state": "inactive"}
        self.units[str(name)] = unit

        def settle():
            if self.mode == "refuse":
                unit.update(state="failed", result="resources")
            else:
                unit["state"] = "active"
            return False
        GLib.timeout_add(100, settle)
        return dbus.ObjectPath("/org/freedesktop/systemd1/job/1")

    @dbus.service.method(MANAGER, in_signature="ss", out_signature="o")
    def StopUnit(self, name, mode):
        unit = self._unit(str(name))
        self.record({"ev": "stop", "name": str(name), "mode": str(mode)})
        if unit["state"] == "failed":
            return dbus.ObjectPath("/org/freedesktop/systemd1/job/2")
        unit["state"] = "inactive"

        def collect():
            if self.units.get(str(name)) is unit and unit["state"] == "inactive":
                del self.units[str(name)]
            return False
        if self.mode == "lazy":
            GLib.timeout_add(300, collect)
        else:
            collect()
        return dbus.ObjectPath("/org/freedesktop/systemd1/job/2")

    @dbus.service.method(MANAGER, in_signature="s")
    def ResetFailedUnit(self, name):
        unit = self._unit(str(name))
        self.record({"ev": "reset", "name": str(name)})
        if unit["state"] == "failed":
            del self.units[str(name)]

    @dbus.service.method(MANAGER, in_signature="s", out_signature="o")
    def GetUnit(self, name):
        self._unit(str(name))
        return dbus.ObjectPath(unit_path(str(name)))


class Logind(dbus.service.Object):
    def __init__(self, bus, mode, record, sleep_after):
        super().__init__(bus, "/org/freedesktop/login1")
        self.mode = mode
        self.record = record
        self.next_id = 1
        self.delays = set()
        self.sleeping = False
        if sleep_after is not None:
            GLib.timeout_add(int(sleep_after * 1000), self.go_to_sleep)

    @dbus.service.method(LOGIND_MANAGER, in_signature="ssss", out_signature="h", sender_keyword="sender")
    def Inhibit(self, what, who, why, mode, sender=None):
        lock = self.next_id
        self.next_id += 1
        self.record({"ev": "inhibit", "id": lock, "what": str(what), "who": str(who), "why": str(why),
                     "mode": str(mode), "sender": str(sender)})
        if self.mode == "deny":
            raise AccessDenied("Permission denied")
        read_end, write_end = os.pipe()
        sent = dbus.types.UnixFd(write_end)  # a copy of its own goes out
        os.close(write_end)
        if str(mode) == "delay":
            self.delays.add(lock)

        def released(fd, condition):
            self.record({"ev": "release", "id": lock, "mode": str(mode)})
            os.close(fd)
            self.delays.discard(lock)
            if self.sleeping and not self.delays:
                self.wake_up()
            return False
        GLib.io_add_watch(read_end, GLib.IO_HUP | GLib.IO_ERR, released)
        return sent

    @dbus.service.signal(LOGIND_MANAGER, signature="b")
    def PrepareForSleep(self, start):
        pass

    def go_to_sleep(self):
        self.sleeping = True
        self.record({"ev": "sleep", "delays": sorted(self.delays)})
        self.PrepareForSleep(True)
        GLib.timeout_add(5000, self.wake_up)
        return False

    def wake_up(self):
        if not self.sleeping:
            return False
        self.sleeping = False
        self.record({"ev": "wake"})
        self.PrepareForSleep(False)
        return False


def start_managers(bus, systemd_mode, logind_mode, log, sleep_after=None):
    """Puts the stand-ins on `bus`; what is returned must be kept. `log` is a
    path, or a function that records one entry."""
    record = log if callable(log) else Recorder(log)
    kept = []
    if systemd_mode != "none":
        kept.append(Systemd(bus, systemd_mode, record))
        kept.append(dbus.service.BusName(SYSTEMD, bus, do_not_queue=True))
    if logind_mode != "none":
        kept.append(Logind(bus, logind_mode, record, sleep_after))
        kept.append(dbus.service.BusName(LOGIND, bus, do_not_queue=True))
    return kept


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", default="")
    parser.add_argument("--systemd", default="ok")
    parser.add_argument("--logind", default="ok")
    parser.add_argument("--sleep-after", type=float)
    args = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    kept = start_managers(bus, args.systemd, args.logind, args.log, args.sleep_after)
    serve_until_stdin_closes()
    del kept


if __name__ == "__main__":
    main()
