"""What the picture generators under assets/ share: loading another
generator by path, the command line, and the render-and-stamp step that
turns a table of SVG pictures into PNGs.

A generator puts this folder on its path and imports it:

    sys.path.insert(0, os.path.dirname(HERE))
    import generate
"""
import argparse
import concurrent.futures
import hashlib
import importlib.util
import multiprocessing
import os
import shutil
import sys
import tempfile

ASSETS = os.path.dirname(os.path.abspath(__file__))


def load(name, path):
    # By path under a unique name: every generator's file is "build.py", and
    # the pool's workers find the module's functions by that name.
    if name not in sys.modules:
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        sys.modules[name] = module
        spec.loader.exec_module(module)
    return sys.modules[name]


# The rasteriser (rsvg-convert, widened to RGBA) and its PNG helpers.
png = load("luminabel_ui_png", os.path.join(ASSETS, "ui", "ui_png.py"))


def ui():
    """The UI generator: the palette and SVG helpers the other pictures are drawn with."""
    return load("luminabel_ui_build", os.path.join(ASSETS, "ui", "build.py"))


def main(doc, build):
    """The command line of every generator: OUT_DIR [--jobs N]."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    build(args.out_dir, args.jobs)


def _code_hash():
    # Every module loaded from assets/ by now either drew the pictures or
    # converts them, so together they are what the output depends on.
    root = os.path.realpath(ASSETS)
    paths = set()
    for module in list(sys.modules.values()):
        path = getattr(module, "__file__", None)
        if path and os.path.realpath(path).startswith(root + os.sep):
            paths.add(os.path.realpath(path))
    h = hashlib.sha256()
    for path in sorted(paths):
        h.update(os.path.relpath(path, root).encode())
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def _is_current(stamp_path, stamp, outputs):
    try:
        with open(stamp_path) as f:
            if f.read().strip() != stamp:
                return False
    except OSError:
        return False
    return all(os.path.exists(p) for p in outputs)


def render(out_dir, stamp_dir, pictures, jobs, texts=None, convert=None):
    """Renders `pictures` ((resource path, svg, width, height) each) into
    OUT_DIR/<resource path>.png with `convert` (png.render unless given) and
    writes `texts` ({file under OUT_DIR: text}) beside them, unless
    OUT_DIR/stamp_dir/.stamp holds the hash of the code that drew them and
    every output exists."""
    texts = texts or {}
    convert = convert or png.render
    stamp = _code_hash()
    stamp_path = os.path.join(out_dir, stamp_dir, ".stamp")
    outputs = [os.path.join(out_dir, name + ".png") for name, _, _, _ in pictures]
    outputs += [os.path.join(out_dir, name) for name in texts]
    if _is_current(stamp_path, stamp, outputs):
        return
    if shutil.which("rsvg-convert") is None:
        raise RuntimeError("rsvg-convert not found (Debian package librsvg2-bin)")
    # The old stamp goes first: an interrupted build must not look finished.
    if os.path.exists(stamp_path):
        os.remove(stamp_path)
    with tempfile.TemporaryDirectory(prefix="luminabel-art-") as tmp:
        tasks = []
        for name, svg, w, h in pictures:
            svg_path = os.path.join(tmp, name.replace("/", "_") + ".svg")
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(svg)
            png_path = os.path.join(out_dir, name + ".png")
            os.makedirs(os.path.dirname(png_path), exist_ok=True)
            tasks.append((svg_path, png_path, w, h))
        if jobs > 1 and len(tasks) > 1:
            tasks.sort(key=lambda t: -t[2] * t[3])  # biggest first, so the pool does not end on one long job
            # fork: the workers inherit every module loaded by path above.
            context = multiprocessing.get_context("fork")
            workers = min(jobs, len(tasks))
            with concurrent.futures.ProcessPoolExecutor(max_workers=workers, mp_context=context) as pool:
                for future in [pool.submit(convert, *t) for t in tasks]:
                    future.result()
        else:
            for t in tasks:
                convert(*t)
    for name, text in texts.items():
        path = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    os.makedirs(os.path.dirname(stamp_path), exist_ok=True)
    with open(stamp_path, "w") as f:
        f.write(stamp + "\n")
