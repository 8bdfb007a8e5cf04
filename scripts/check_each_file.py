#!/usr/bin/env python3
"""Each source file compiles on its own, as a build with LUMINABEL_UNITY_BATCH=0
compiles it: the unity build hides a file that leans on an include or a
helper of the file before it in its unit.

  check_each_file.py COMPILE_COMMANDS_JSON [JOBS]

Runs every command of the compilation database with -fsyntax-only (no code
is made, so it costs a fraction of a build) and lists the files that fail.
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def syntax_only(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == "-o":
            i += 2  # no object is made
            continue
        if args[i : i + 2] == ["-Xclang", "-include-pch"]:
            i += 4  # clang's precompiled header is not built; its text is still included
            continue
        if not (a in ("-c", "-g", "-g1", "-Winvalid-pch") or a.startswith("-O")):
            out.append(a)
        i += 1
    return out + ["-fsyntax-only"]


def run(entry):
    result = subprocess.run(syntax_only(entry), cwd=entry["directory"], capture_output=True, text=True, errors="replace")
    return entry["file"], result.returncode, result.stderr


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1]) as f:
        entries = json.load(f)
    jobs = int(argv[2]) if len(argv) == 3 else os.cpu_count() or 2
    failed = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, code, errors in pool.map(run, entries):
            if code != 0:
                failed.append(name)
                print(f"--- {name} does not compile on its own:\n{errors}")
    print(f"{len(entries) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
