#!/usr/bin/python3
"""Left clicks at points of a wlroots compositor's output layout through a
virtual pointer (zwlr_virtual_pointer_v1), for a seat that has no pointer
of its own (a headless backend). Speaks the Wayland wire format itself.

  wayland_click.py WIDTH HEIGHT X,Y [X,Y ...]   (a layout of WIDTH x HEIGHT)
"""
import os
import socket
import struct
import sys
import time

BTN_LEFT = 0x110


def string_arg(text):
    b = text.encode() + b"\0"
    return struct.pack("<I", len(b)) + b + b"\0" * (-len(b) % 4)


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.last_id = 1  # wl_display
        self.pending = b""

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def send(self, obj, opcode, args=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(args)) << 16) | opcode) + args)

    def round_trip(self):
        """The events up to the answer of a wl_display.sync."""
        done = self.new_id()
        self.send(1, 0, struct.pack("<I", done))
        while True:
            while len(self.pending) >= 8:
                obj, word = struct.unpack("<II", self.pending[:8])
                size = word >> 16
                if len(self.pending) < size:
                    break
                body, self.pending = self.pending[8:size], self.pending[size:]
                if obj == done:
                    return
                yield obj, word & 0xFFFF, body
            data = self.sock.recv(65536)
            if not data:
                sys.exit("the compositor hung up")
            self.pending += data


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    width, height = int(sys.argv[1]), int(sys.argv[2])
    c = Connection()
    registry = c.new_id()
    c.send(1, 1, struct.pack("<I", registry))
    manager_name = None
    for obj, opcode, body in c.round_trip():
        if obj == registry and opcode == 0:  # global(name, interface, version)
            name, length = struct.unpack("<II", body[:8])
            if body[8:8 + length - 1] == b"zwlr_virtual_pointer_manager_v1":
                manager_name = name
    if manager_name is None:
        sys.exit("the compositor offers no virtual pointers")
    manager, pointer = c.new_id(), c.new_id()
    c.send(registry, 0, struct.pack("<I", manager_name) + string_arg("zwlr_virtual_pointer_manager_v1") +
           struct.pack("<II", 1, manager))
    c.send(manager, 0, struct.pack("<II", 0, pointer))  # create_virtual_pointer(the default seat)
    for _ in c.round_trip():
        pass
    time.sleep(0.3)  # the seat gains its pointer; clients bind it
    ms = 0
    for point in sys.argv[3:]:
        x, y = (int(v) for v in point.split(","))
        for request, args in ((1, struct.pack("<IIIII", ms, x, y, width, height)),  # motion_absolute
                              (2, struct.pack("<III", ms + 100, BTN_LEFT, 1)),  # button pressed
                              (2, struct.pack("<III", ms + 180, BTN_LEFT, 0))):  # released
            c.send(pointer, request, args)
            c.send(pointer, 4)  # frame
            time.sleep(0.09)
        ms += 1000
        time.sleep(0.8)
    for _ in c.round_trip():
        pass


if __name__ == "__main__":
    main()
