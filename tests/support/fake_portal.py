#!/usr/bin/env python3
"""A stand-in for the desktop portal's file chooser, for the tests, on a
private bus:

    dbus-run-session --config-file=fake_portal_bus.conf -- \
        python3 fake_portal.py --mode MODE [--uri URI] [--log LOG]

It prints the bus address on a line of its own once it is ready, records
each call as a JSON line in --log, and ends when its standard input closes.

Modes: file (answers --uri), early (answers --uri before it replies to
OpenFile), cancel (the user cancelled), ended (response 2), silent (never
replies to OpenFile), slow (replies after 1.5 s, then never answers),
none (no portal on the bus), wait (replies, then
never answers: a dialog left open), wrong (another connection answers
--impostor-uri first, then the portal answers --uri), vanish (replies, then
leaves the bus).
"""
import argparse
import json
import os
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bus_stand_in import plain, serve_until_stdin_closes  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
CHOOSER = "org.freedesktop.portal.FileChooser"
REQUEST = "org.freedesktop.portal.Request"


def response_message(path, code, uri):
    results = {"uris": dbus.Array([uri], signature="s")} if uri else {}
    message = dbus.lowlevel.SignalMessage(path, REQUEST, "Response")
    message.append(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"), signature="ua{sv}")
    return message


class Request(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.method(REQUEST)
    def Close(self):
        self.portal.record({"ev": "close", "path": self.path})


class Portal(dbus.service.Object):
    def __init__(self, bus, args):
        super().__init__(bus, PATH)
        self.bus = bus
        self.args = args
        self.requests = []

    def record(self, entry):
        if self.args.log:
            with open(self.args.log, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def answer(self, path, code, uri, bus=None):
        (bus or self.bus).send_message(response_message(path, code, uri))
        return False

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def OpenFile(self, parent, title, options, sender=None, reply=None, error=None):
        token = str(options.get("handle_token", "t"))
        handle = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        self.record({"ev": "open", "sender": str(sender), "parent": str(parent), "title": str(title),
                     "options": plain(options), "handle": handle})
        self.requests.append(Request(self.bus, handle, self))
        mode, uri = self.args.mode, self.args.uri
        if mode == "silent":
            return
        if mode == "slow":
            GLib.timeout_add(1500, lambda: reply(dbus.ObjectPath(handle)) and False)
            return
        if mode == "early":
            self.answer(handle, 0, uri)
        reply(dbus.ObjectPath(handle))
        if mode == "file":
            GLib.timeout_add(50, self.answer, handle, 0, uri)
        elif mode == "cancel":
            GLib.timeout_add(50, self.answer, handle, 1, "")
        elif mode == "ended":
            GLib.timeout_add(50, self.answer, handle, 2, "")
        elif mode == "wrong":
            impostor = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
            self.impostor = impostor
            GLib.timeout_add(50, self.answer, handle, 0, self.args.impostor_uri, impostor)
            GLib.timeout_add(400, self.answer, handle, 0, uri)
        elif mode == "vanish":
            GLib.timeout_add(50, self.leave)

    def leave(self):
        self.bus.release_name(NAME)
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True)
    parser.add_argument("--uri", default="")
    parser.add_argument("--impostor-uri", default="file:///impostor.png")
    parser.add_argument("--log", default="")
    args = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = None
    if args.mode != "none":
        portal = Portal(bus, args)
        bus.request_name(NAME, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
    serve_until_stdin_closes()


if __name__ == "__main__":
    main()
