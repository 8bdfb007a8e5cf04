"""Rasterises one SVG into an 8-bit RGBA PNG.

The rasteriser drops the alpha channel whenever a picture happens to be fully
opaque; the app loads every picture as RGBA, so opaque ones are widened here.
Standard library only, so the row filters are undone in Python.
"""
import os
import struct
import subprocess
import zlib

PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


def _chunks(data):
    pos = len(PNG_MAGIC)
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)


def _paeth(a, b, c):
    p = a + b - c
    pa = abs(p - a)
    pb = abs(p - b)
    pc = abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray(stride * height)
    prior = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, prior))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prior[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                if i >= bpp:
                    a, c = line[i - bpp], prior[i - bpp]
                else:
                    a = c = 0
                line[i] = (line[i] + _paeth(a, prior[i], c)) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown PNG filter {kind}")
        out[y * stride:(y + 1) * stride] = line
        prior = line
    return out


def _filter_up(pixels, width, height, bpp):
    # "Up" suits the vertical gradients of the backgrounds and is cheap.
    stride = width * bpp
    rows = []
    prior = bytes(stride)
    for y in range(height):
        line = pixels[y * stride:(y + 1) * stride]
        rows.append(b"\x02" + bytes((a - b) & 0xFF for a, b in zip(line, prior)))
        prior = line
    return b"".join(rows)


def rgb_to_rgba(path):
    """Widens the PNG at path to RGBA in place; does nothing when it already is."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_MAGIC):
        raise ValueError(f"{path}: not a PNG")
    header = None
    idat = []
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat.append(body)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if colour == 6 and depth == 8:
        return
    if colour != 2 or depth != 8 or interlace != 0:
        raise ValueError(f"{path}: unexpected PNG format {colour}/{depth}/{interlace}")
    rgb = _unfilter(zlib.decompress(b"".join(idat)), width, height, 3)
    rgba = bytearray(width * height * 4)
    rgba[0::4] = rgb[0::3]
    rgba[1::4] = rgb[1::3]
    rgba[2::4] = rgb[2::3]
    rgba[3::4] = b"\xff" * (width * height)
    body = zlib.compress(_filter_up(rgba, width, height, 4), 9)
    out = (PNG_MAGIC
           + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + _chunk(b"IDAT", body)
           + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(out)


def render(svg_path, png_path, width, height):
    """Runs rsvg-convert (argument vector, no shell) and moves the result into
    place only when it is complete, so an interrupted build leaves no half file."""
    tmp = png_path + ".tmp"
    try:
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height),
                        "-o", tmp, svg_path], check=True)
        rgb_to_rgba(tmp)
        os.replace(tmp, png_path)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    return png_path
