#!/usr/bin/env python3
"""Builds the heroines' part pictures and character templates.

    python3 assets/chars/build.py OUT_DIR [--jobs N]

Writes OUT_DIR/Char/<key>/*.png (each cropped to what it shows) and
OUT_DIR/Prefab/Char/Char_<key>.json. A stamp with the hash of these source
files makes a rebuild with nothing changed a no-op.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

STAMP = os.path.join("Char", ".stamp")
KEYS = ["vne", "slm", "tlk", "yrn"]


def source_hash():
    h = hashlib.sha256()
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".py") and not name.startswith("test_") and name != "contact_sheet.py":
            h.update(name.encode())
            with open(os.path.join(HERE, name), "rb") as f:
                h.update(hashlib.sha256(f.read()).digest())
    return h.hexdigest()


def _read_stamp(out_dir):
    try:
        with open(os.path.join(out_dir, STAMP), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def up_to_date(out_dir, digest):
    stamp = _read_stamp(out_dir)
    if not stamp or stamp.get("hash") != digest:
        return False
    return all(os.path.isfile(os.path.join(out_dir, p)) for p in stamp.get("outputs", []))


_ITEMS = {}


def _items(ci):
    if ci not in _ITEMS:
        import parts
        _ITEMS[ci] = parts.character_parts(parts.CAST[ci])
    return _ITEMS[ci]


def render_one(ci, ii, out_dir):
    """Draws item ii of character ci and converts it; returns (list, name, box)."""
    import parts
    _, items = _items(ci)
    list_name, name, fn = items[ii]
    pen = parts.draw_item(fn)
    if pen.is_empty():
        raise RuntimeError("part %s/%s draws nothing" % (KEYS[ci], name))
    box = pen.box(*parts.CANVAS)
    svg = pen.document(box).encode("utf-8")
    rel = os.path.join("Char", KEYS[ci], name + ".png")
    dest = os.path.join(out_dir, rel)
    tmp = dest + ".tmp"
    subprocess.run(["rsvg-convert", "--format", "png", "--output", tmp], input=svg, check=True)
    os.replace(tmp, dest)
    return list_name, name, box


def build(out_dir, jobs=1):
    digest = source_hash()
    if up_to_date(out_dir, digest):
        return
    import parts
    for key in KEYS:
        os.makedirs(os.path.join(out_dir, "Char", key), exist_ok=True)
    os.makedirs(os.path.join(out_dir, "Prefab", "Char"), exist_ok=True)

    work = []
    for ci in range(len(KEYS)):
        _, items = _items(ci)
        work += [(ci, ii) for ii in range(len(items))]
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, jobs)) as pool:
        results = list(pool.map(render_one, [w[0] for w in work], [w[1] for w in work], [out_dir] * len(work),
                                chunksize=4))

    outputs = []
    for ci, key in enumerate(KEYS):
        hits, _ = _items(ci)
        template = {"canvas": list(parts.CANVAS), "shadows": [], "bases": [], "faces": [], "kabuses": [], "options": []}
        keep = set()
        for (wci, _), (list_name, name, box) in zip(work, results):
            if wci != ci:
                continue
            template[list_name].append({"sprite": "Char/%s/%s" % (key, name), "x": box[0], "y": box[1]})
            keep.add(name + ".png")
            outputs.append("Char/%s/%s.png" % (key, name))
        template["hits"] = hits
        folder = os.path.join(out_dir, "Char", key)
        for stale in sorted(os.listdir(folder)):
            if stale.endswith(".png") and stale not in keep or stale.endswith(".tmp"):
                os.remove(os.path.join(folder, stale))
        rel = "Prefab/Char/Char_%s.json" % key
        with open(os.path.join(out_dir, rel), "w", encoding="utf-8") as f:
            f.write(_dump(template))
        outputs.append(rel)

    with open(os.path.join(out_dir, STAMP), "w", encoding="utf-8") as f:
        json.dump({"hash": digest, "outputs": outputs}, f, indent=0)
        f.write("\n")


def _dump(t):
    lines = ['{"canvas":%s,' % json.dumps(t["canvas"], separators=(",", ":"))]
    for k in ("shadows", "bases", "faces", "kabuses", "options"):
        items = ",\n  ".join(json.dumps(p, separators=(",", ":")) for p in t[k])
        lines.append(' "%s":[%s%s],' % (k, "\n  " if items else "", items))
    groups = ",\n  ".join(json.dumps(g, separators=(",", ":")) for g in t["hits"])
    lines.append(' "hits":[\n  %s]}' % groups)
    return "\n".join(lines) + "\n"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    a = ap.parse_args(argv)
    build(a.out_dir, a.jobs)


if __name__ == "__main__":
    main()
