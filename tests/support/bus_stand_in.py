"""What the stand-in services of the tests share: D-Bus values as JSON for
their records, and serving until the test closes their standard input."""
import os
import sys

import dbus
from gi.repository import GLib


def plain(value):
    """D-Bus values as JSON."""
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    if isinstance(value, (str, dbus.String, dbus.ObjectPath)):
        return str(value)
    if isinstance(value, (int, dbus.Byte, dbus.UInt32, dbus.Int32, dbus.UInt64, dbus.Int64)):
        return int(value)
    if isinstance(value, (list, tuple, dbus.Array, dbus.Struct)):
        return [plain(v) for v in value]
    if isinstance(value, (dict, dbus.Dictionary)):
        return {str(k): plain(v) for k, v in value.items()}
    return str(value)


def serve_until_stdin_closes():
    """Says the bus address on a line of its own, then runs the main loop
    until standard input closes."""
    loop = GLib.MainLoop()

    def on_input(source, condition):
        if os.read(sys.stdin.fileno(), 4096):
            return True
        loop.quit()
        return False

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, on_input)
    print(os.environ["DBUS_SESSION_BUS_ADDRESS"], flush=True)
    loop.run()
