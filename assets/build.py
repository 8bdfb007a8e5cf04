#!/usr/bin/env python3
"""Builds every binary asset (pictures, voices, templates) from the text
sources under assets/ into OUT_DIR. Each part keeps its own stamp, so a
build with nothing changed does nothing."""
import argparse
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PARTS = ["ui", "chars", "sounds"]


def load(part):
    path = os.path.join(HERE, part, "build.py")
    if not os.path.exists(path):
        return None
    spec = importlib.util.spec_from_file_location(f"assets_{part}", path)
    module = importlib.util.module_from_spec(spec)
    sys.path.insert(0, os.path.dirname(path))
    try:
        spec.loader.exec_module(module)
    finally:
        sys.path.pop(0)
    return module


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out_dir")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", choices=PARTS)
    args = ap.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    for part in PARTS:
        if args.only and part != args.only:
            continue
        module = load(part)
        if module is None:
            print(f"assets: no generator for {part} yet", file=sys.stderr)
            continue
        module.build(args.out_dir, args.jobs)


if __name__ == "__main__":
    main()
