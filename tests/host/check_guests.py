#!/usr/bin/env python3
"""The guest sample end to end: vhsample writes the walls storey with its openings, vhhost's
openings scenario (examples/elements/openings.txt) opens it with the element catalogue, draws the
plan, the 3D view and a bridge mode, saves and reopens it; every picture is written, and the
reopened plan is the plan drawn before the save. (Until the building document answers its
elements' questions and the level model gives walls their outlines, the pictures show little
but the thermal bridge: see the notes of issues 26 and 27.)"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

from scenario_run import run_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def png_pixels(path):
    """The RGBA rows of an 8-bit RGBA PNG (the views write no other kind)."""
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), 4 * width, [], bytearray(4 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b, c = prev[x], prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def colours(path):
    """How many pixels of each colour the picture holds."""
    _, _, rows = png_pixels(path)
    count = {}
    for row in rows:
        for x in range(0, len(row), 4):
            rgb = row[x:x + 3]
            count[rgb] = count.get(rgb, 0) + 1
    return count


with tempfile.TemporaryDirectory() as out:
    drawings = os.path.join(out, "drawings")
    os.makedirs(drawings)
    done = subprocess.run([sample, "guests", os.path.join(drawings, "guests.dwg")], capture_output=True,
                          text=True, timeout=300)
    if done.returncode != 0:
        failures.append(f"vhsample guests failed: {done.stderr}")
    else:
        done, log = run_scenario(host, os.path.join(examples, "openings.txt"), out)
        if done.returncode != 0:
            failures.append(f"openings scenario failed:\n{done.stderr}\n{log[-3000:]}")
    pictures = {}
    for name in ("openings_plan", "openings_3d", "openings_3d_bridges", "openings_plan_reopened"):
        path = os.path.join(out, "pictures", name + ".png")
        if not os.path.exists(path):
            failures.append(f"no picture {name}.png")
            continue
        pictures[name] = colours(path)
    if "openings_plan" in pictures and "openings_plan_reopened" in pictures:
        if pictures["openings_plan"] != pictures["openings_plan_reopened"]:
            failures.append("the reopened drawing's plan differs from the plan drawn before the save")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("guest sample: built, opened, drawn in plan, 3D and a bridge mode, saved and reopened alike")
