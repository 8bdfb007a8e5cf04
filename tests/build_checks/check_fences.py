#!/usr/bin/env python3
"""Checks the fences the layers' include views cannot hold by themselves.

A quoted include is looked up beside the including file before the include
path, so "../platform/desktop/desktop_app.h" (or "desktop/x.h" from
src/agent/) reaches past a layer's view; and a platform library's header is on
every layer's path. This refuses both:
- a quoted include that names a parent folder, or that a file beside the
  includer would answer (a bare name of the same folder is fine);
- a system library's header outside the folders that own that library;
- the app's own names in platform/: a string that holds a heroine's code
  (rules/heroines.h lists them), which only the rules and above may know.

  check_fences.py SRC_DIR          check the tree, list what breaks a fence
  check_fences.py --probes         plant each probe in a scratch tree and
                                   check that the fence catches it
"""
import os
import re
import sys
import tempfile

# Header (a prefix of the path in <...>) -> folders of src/ that may include it.
OWNERS = [
    (("SDL.h", "SDL_", "SDL2/"), ("platform/render", "platform/desktop")),
    (("glib", "gio/", "gio-unix"), ("platform/services", "platform/desktop", "agent/desktop")),
    (("libnotify/",), ("platform/desktop", "agent/desktop")),
    (("dbus/",), ()),
    (("linux/videodev2.h", "libv4l"), ("platform/services",)),
    (("png.h", "pngconf.h"), ("platform/engine", "platform/services")),
    (("jpeglib.h", "jerror.h", "turbojpeg.h"), ("platform/services",)),
    (("webp/",), ("platform/services",)),
    (("sndfile.h", "samplerate.h", "ebur128.h"), ("platform/engine",)),
    (("zlib.h",), ("platform/engine", "platform/services")),
    (("wayland-", "xdg-shell", "X11/"), ("platform/desktop",)),
    (("fontconfig/",), ("platform/render",)),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
HEROINES = "rules/heroines.h"
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")


def owners_of(header):
    for prefixes, folders in OWNERS:
        if header.startswith(prefixes):
            return folders
    return None


def in_folder(rel, folder):
    return rel == folder or rel.startswith(folder + "/")


def heroine_codes(src):
    """The codes in kVoiceCodes of rules/heroines.h; none when it is not there."""
    try:
        with open(os.path.join(src, HEROINES), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return []
    m = re.search(r"kVoiceCodes\[\]\s*=\s*\{([^}]*)\}", text)
    return re.findall(r'"([^"]+)"', m.group(1)) if m else []


def app_names_in(line, codes):
    code = line.split("//", 1)[0]
    for text in STRING.findall(code):
        for c in codes:
            if re.search(rf"(?<![A-Za-z]){re.escape(c)}(?![A-Za-z])", text):
                return c
    return None


def check_file(src, path, codes=()):
    rel = os.path.relpath(path, src).replace(os.sep, "/")
    here = os.path.dirname(path)
    faults = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                if in_folder(rel, "platform") and (c := app_names_in(line, codes)):
                    faults.append(f"{rel}:{number}: the heroine code \"{c}\" in platform/ (it belongs to rules/)")
                continue
            kind, name = m.groups()
            where = f"{rel}:{number}"
            if kind == '"':
                parts = name.split("/")
                if ".." in parts or parts[0] == ".":
                    faults.append(f"{where}: relative include \"{name}\" (name it from src/)")
                elif len(parts) > 1 and here != src and os.path.exists(os.path.join(here, name)):
                    faults.append(f"{where}: \"{name}\" is found beside the file, past the layer's view")
            else:
                folders = owners_of(name)
                if folders is not None and not any(in_folder(rel, f) for f in folders):
                    owned = ", ".join(folders) or "no layer"
                    faults.append(f"{where}: <{name}> belongs to {owned}")
    return faults


def check_tree(src):
    codes = heroine_codes(src)
    faults = [] if codes else [f"{HEROINES}: no kVoiceCodes to hold platform/ to"]
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                faults += check_file(src, os.path.join(root, name), codes)
    return faults


# Each probe: the file planted under src/, its line, and whether a fence must catch it.
PROBES = [
    ("clock/probe.cpp", '#include "../platform/desktop/desktop_app.h"', True),
    ("clock/probe.cpp", '#include "../platform/services/file_storage.h"', True),
    ("clock/probe.cpp", '#include "../scene/main_scene.h"', True),
    ("clock/probe.cpp", '#include "../agent/alarm_schedule.h"', True),
    ("clock/probe.cpp", '#include "./date_manager.h"', True),
    ("agent/probe.cpp", '#include "desktop/desktop_alarm_agent.h"', True),
    ("clock/probe.cpp", "#include <SDL2/SDL.h>", True),
    ("ui/probe.cpp", "#include <SDL.h>", True),
    ("app/probe.cpp", "#include <gio/gio.h>", True),
    ("platform/engine/probe.cpp", "#include <glib.h>", True),
    ("clock/probe.cpp", "#include <libnotify/notify.h>", True),
    ("camera/probe.cpp", "#include <linux/videodev2.h>", True),
    ("camera/probe.cpp", "#include <libv4l2.h>", True),
    ("app/probe.cpp", "#include <png.h>", True),
    ("platform/render/probe.cpp", "#include <jpeglib.h>", True),
    ("scene/probe.cpp", "#include <webp/decode.h>", True),
    ("sound/probe.cpp", "#include <sndfile.h>", True),
    ("agent/probe.cpp", "#include <dbus/dbus.h>", True),
    ("platform/engine/probe.cpp", 'n.channelId = "vne_alarm_01";', True),
    ("platform/headless/probe.cpp", 'const char* folder = "Voice/Char_slm/";', True),
    # What the fences let through.
    ("clock/probe.cpp", '#include "date_manager.h"', False),
    ("clock/probe.cpp", '#include "platform/engine/runtime.h"', False),
    ("platform/render/probe.cpp", "#include <SDL.h>", False),
    ("platform/services/probe.cpp", "#include <libv4l2.h>", False),
    ("agent/desktop/probe.cpp", "#include <libnotify/notify.h>", False),
    ("clock/probe.cpp", "#include <string>", False),
    ("clock/probe.cpp", 'n.channelId = "vne_alarm_01";', False),
    ("platform/engine/probe.cpp", '// e.g. "Char_vne.json"', False),
    ("platform/engine/probe.cpp", 'const char* word = "evening";', False),
]


def run_probes():
    failed = 0
    for path, line, caught in PROBES:
        with tempfile.TemporaryDirectory() as src:
            # The folders and the headers a probe may name, so a quoted one can resolve.
            for header in ("clock/date_manager.h", "agent/desktop/desktop_alarm_agent.h",
                           "platform/desktop/desktop_app.h", HEROINES):
                os.makedirs(os.path.join(src, os.path.dirname(header)), exist_ok=True)
                open(os.path.join(src, header), "w").close()
            with open(os.path.join(src, HEROINES), "w") as f:
                f.write('inline constexpr const char* kVoiceCodes[] = {"vne", "slm", "tlk", "yrn"};\n')
            target = os.path.join(src, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w") as f:
                f.write(line + "\n")
            faults = check_tree(src)
            if bool(faults) != caught:
                failed += 1
                said = "; ".join(faults) or "nothing"
                print(f"probe src/{path} `{line}`: expected {'a fault' if caught else 'none'}, got {said}")
    print(f"{len(PROBES) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--probes"]:
        return run_probes()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check_tree(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} line(s) break a layer's fence", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
