#!/usr/bin/env python3
"""Checks that every text the app shows has its English.

  check_translations.py XGETTEXT MSGCMP SRC_DIR PO_FILE [KEYWORD...]

- Every text the code marks (the keywords, as the pot target passes them to
  xgettext) has a translated entry in PO_FILE (msgcmp, no fuzzy matching).
- No Japanese string literal in SRC_DIR is left unmarked: a text written
  without Tr/TrC/TrNoop would stay Japanese in English. Literals that are
  Japanese on purpose carry `// untranslated: why` on their line or the
  line above.
- No English entry still holds kana or kanji (a copy of the Japanese).
"""
import os
import re
import subprocess
import sys
import tempfile

JAPANESE = re.compile(r"[\u3040-\u30ff\u31f0-\u31ff\u3400-\u4dbf\u4e00-\u9fff\uff66-\uff9f]")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'", "0": "\0", "r": "\r"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literal_runs(text):
    """(line, joined text, line text) for each run of adjacent string literals, comments left out."""
    runs, i, n, line = [], 0, len(text), 1
    current, start = None, 0
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
            continue
        if c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            body = unescape(text[i + 1 : j])
            if current is None:
                current, start = body, line
            else:
                current += body
            i = j + 1
            # Adjacent literals join, as the compiler joins them.
            k = i
            while k < n and text[k] in " \t\r\n":
                k += 1
            if k < n and text[k] == '"':
                line += text.count("\n", i, k)
                i = k
                continue
            runs.append((start, current))
            current = None
            continue
        if c == "\n":
            line += 1
        i += 1
    return runs


def po_entries(path):
    """{(context, msgid): msgstr} of a PO file (singular entries)."""
    entries, ctx, msgid, msgstr, field = {}, None, None, None, None

    def flush():
        if msgid is not None:
            entries[(ctx, msgid)] = msgstr or ""

    with open(path, encoding="utf-8") as f:
        for raw in f:
            s = raw.strip()
            if not s or s.startswith("#"):
                continue
            m = re.match(r'^(msgctxt|msgid|msgstr)\s+"(.*)"$', s)
            if m:
                key, value = m.group(1), unescape(m.group(2))
                if key == "msgctxt" or (key == "msgid" and field != "msgctxt"):
                    flush()
                    ctx = None
                    msgid = msgstr = None
                if key == "msgctxt":
                    ctx = value
                elif key == "msgid":
                    msgid = value
                else:
                    msgstr = value
                field = key
            elif s.startswith('"') and s.endswith('"') and field:
                value = unescape(s[1:-1])
                if field == "msgctxt":
                    ctx += value
                elif field == "msgid":
                    msgid += value
                else:
                    msgstr = (msgstr or "") + value
    flush()
    return entries


def sources(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(root, name)


def main():
    xgettext, msgcmp, src, po = sys.argv[1:5]
    keywords = sys.argv[5:]
    faults = []
    files = list(sources(src))
    with tempfile.TemporaryDirectory() as tmp:
        pot = os.path.join(tmp, "check.pot")
        subprocess.run([xgettext, "--from-code=UTF-8", "--language=C++", "--keyword="]
                       + ["--keyword=" + k for k in keywords]
                       + ["--force-po", "--output=" + pot] + files, check=True)
        marked = {msgid for (_, msgid) in po_entries(pot)}
        result = subprocess.run([msgcmp, "-N", po, pot], capture_output=True, text=True)
        if result.returncode != 0:
            faults.append("texts without English in " + os.path.relpath(po) + ":\n" + result.stderr.strip())

    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        lines = text.split("\n")
        for line, value in literal_runs(text):
            if not JAPANESE.search(value) or value in marked:
                continue
            if "// untranslated:" in lines[line - 1] or (line > 1 and "// untranslated:" in lines[line - 2]):
                continue
            faults.append(f"{os.path.relpath(path, src)}:{line}: {value!r} is shown in Japanese in every language "
                          "(mark it with Tr, TrC or TrNoop, or say why on its line: // untranslated: ...)")

    for (ctx, msgid), msgstr in po_entries(po).items():
        if msgid and JAPANESE.search(msgstr):
            faults.append(f"{os.path.relpath(po)}: the English of {msgid!r} is still Japanese: {msgstr!r}")

    for fault in faults:
        print(fault)
    print(f"{len(marked)} marked texts, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
