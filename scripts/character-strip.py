#!/usr/bin/env python3
"""Makes the picture strips of the README: a few frames of each character side by side, as
`kqtool run --frames` paints them, standing on a window's top edge.

    scripts/character-strip.py [BUILD_DIR]

BUILD_DIR (default: build) holds kqtool and the packed characters; the strips are written to
docs/<tag>-strip.png. Each frame is chosen by what the pattern drew, not by its time, so that a
change of timing keeps the same poses in the strip. Only the Python standard library is used.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# For each character: runs of one pattern (with the clicks it needs) and, for each run, the
# frame images whose first drawing makes a picture of the strip.
STRIPS = {
    "suzume": [
        {"pattern": 1, "seconds": 40, "clicks": [12000], "images": [0, 2, 3, 4]},
        {"pattern": 2, "seconds": 5, "clicks": [], "images": [7]},
        {"pattern": 3, "seconds": 3, "clicks": [], "images": [5, 8]},
    ],
    "neko": [
        {"pattern": 1, "seconds": 25, "clicks": [3000], "images": [0, 4, 5]},
        {"pattern": 2, "seconds": 60, "clicks": [], "images": [7, 8]},
        {"pattern": 3, "seconds": 2, "clicks": [], "images": [9]},
    ],
}
DESKTOP = (222, 230, 238)
EDGE = (96, 104, 120)
EDGE_HEIGHT = 4
GAP = 8


def read_png(path):
    """The pixels (r, g, b, a) of an 8-bit RGBA or RGB PNG without interlacing, as kqtool writes."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: not an 8-bit RGB(A) PNG")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = unfilter(raw[start], bytearray(raw[start + 1:start + 1 + stride]), previous, channels)
        rows.append([tuple(line[x * channels:x * channels + 3]) + ((line[x * channels + 3],) if channels == 4
                                                                   else (255,)) for x in range(width)])
        previous = line
    return rows


def unfilter(kind, line, previous, step):
    for i in range(len(line)):
        a = line[i - step] if i >= step else 0
        b = previous[i]
        c = previous[i - step] if i >= step else 0
        if kind == 1:
            line[i] = (line[i] + a) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + b) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (a + b) // 2) & 0xFF
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    return line


def write_png(path, pixels):
    def chunk(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def frames_of_run(kqtool, container, run, folder):
    """Runs one pattern with its frames written to `folder`; returns the frame files chosen."""
    command = [kqtool, "run", "--seconds", str(run["seconds"]), "--pattern", str(run["pattern"]),
               "--frames", folder, container]
    for at in run["clicks"]:
        command += ["--click", str(at)]
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    drawn = {}
    for line in output.splitlines():
        event = json.loads(line)
        if event["ev"] == "draw":
            drawn.setdefault(event["frame"], event["t"])
    paints = sorted((int(name[6:12]), name) for name in os.listdir(folder))
    chosen = []
    for image in run["images"]:
        if image not in drawn:
            raise RuntimeError(f"{container}: pattern {run['pattern']} never drew image {image}")
        chosen.append(os.path.join(folder, next(name for t, name in paints if t >= drawn[image])))
    return chosen


def strip(pictures):
    """The pictures side by side on a desktop colour, standing on a window's edge."""
    height = max(len(p) for p in pictures) + GAP + EDGE_HEIGHT
    width = sum(len(p[0]) for p in pictures) + GAP * (len(pictures) + 1)
    out = [[DESKTOP] * width for _ in range(height - EDGE_HEIGHT)]
    out += [[EDGE] * width for _ in range(EDGE_HEIGHT)]
    left = GAP
    for picture in pictures:
        top = height - EDGE_HEIGHT - len(picture)
        for y, row in enumerate(picture):
            for x, (r, g, b, a) in enumerate(row):
                if a >= 128:
                    out[top + y][left + x] = (r, g, b)
        left += len(picture[0]) + GAP
    return out


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    kqtool = os.path.join(build, "kqtool")
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    for tag, runs in STRIPS.items():
        container = os.path.join(build, "res", "characters", tag + ".kq")
        pictures = []
        for run in runs:
            with tempfile.TemporaryDirectory() as folder:
                pictures += [read_png(path) for path in frames_of_run(kqtool, container, run, folder)]
        target = os.path.join(root, "docs", tag + "-strip.png")
        write_png(target, strip(pictures))
        print(target)


if __name__ == "__main__":
    main()
