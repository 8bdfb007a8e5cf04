#!/usr/bin/env python3
"""Builds every binary asset (pictures, voices, templates) from the text
sources under assets/ into OUT_DIR. Each part keeps its own stamp, so a
build with nothing changed does nothing."""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Every folder here with a build.py is one generator; they run in name order.
PARTS = sorted(d for d in os.listdir(HERE) if os.path.isfile(os.path.join(HERE, d, "build.py")))


def run(part, out_dir, jobs):
    script = os.path.join(HERE, part, "build.py")
    # Each generator runs as its own program, so its worker pool can import it.
    return subprocess.run([sys.executable, script, out_dir, "--jobs", str(jobs)]).returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out_dir")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", choices=PARTS)
    args = ap.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    failed = [p for p in PARTS if (not args.only or p == args.only) and run(p, args.out_dir, args.jobs) != 0]
    if failed:
        print("assets: failed: " + ", ".join(failed), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
