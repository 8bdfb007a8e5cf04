#!/usr/bin/env python3
"""Runs COMMAND with FOLDER read-only, as after a disk was remounted
read-only on an error: in a mount namespace of its own, FOLDER is bound onto
itself read-only (root only). Exits 77 when that cannot be made.

    read_only_run.py FOLDER -- COMMAND...
"""
import ctypes
import os
import sys

CLONE_NEWNS = 0x00020000
MS_RDONLY, MS_REMOUNT, MS_BIND, MS_REC, MS_PRIVATE = 1, 32, 4096, 16384, 1 << 18

libc = ctypes.CDLL(None, use_errno=True)
libc.mount.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong, ctypes.c_void_p]


def check(result, what):
    if result != 0:
        print(f"read_only_run: {what}: {os.strerror(ctypes.get_errno())}", file=sys.stderr)
        sys.exit(77)


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    folder = os.path.abspath(sys.argv[1]).encode()
    command = sys.argv[3:]
    check(libc.unshare(CLONE_NEWNS), "unshare")
    check(libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None), "private mounts")
    check(libc.mount(folder, folder, None, MS_BIND, None), "bind")
    check(libc.mount(b"none", folder, None, MS_REMOUNT | MS_BIND | MS_RDONLY, None), "read-only")
    os.execv(command[0], command)


if __name__ == "__main__":
    main()
