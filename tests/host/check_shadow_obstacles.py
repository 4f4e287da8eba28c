#!/usr/bin/env python3
"""The shadow obstacles end to end: vhsample builds examples/levels/shadow-doors.txt and its
copies at (5e6, 5e6) and (1e7, 1e7), their scenarios picture the plan of the storey (the balconies
filled in their layer's magenta, the neighbouring building orange, the tree green), of a storey at
3.3 that shows it below (the balconies ghost grey and outlined, the building and the tree, which
reach 3.3, in their colours) and the storey in 3D (the tree's prism and the building's block); xmllint reads the XML
log, ezdxf the storey's DXF: a polyline and a solid hatch for each obstacle on its layer. The
obstacles example's DXF holds the obstructions' polylines with their ANSI31 hatches."""
import os
import subprocess
import sys
import tempfile

import ezdxf

from png_pixels import read_png
from scenario_run import run_building_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []

MAGENTA, ORANGE, GREEN, GHOST = (200, 40, 200), (230, 140, 20), (20, 160, 20), (150, 150, 150)


def count(path, colour, tol=12):
    width, _, channels, rows = read_png(path)
    return sum(all(abs(row[x * channels + i] - colour[i]) <= tol for i in range(3))
               for row in rows for x in range(width))


def dominant(path, channel, margin=60):
    """Pixels whose channel stands above both others by the margin (shaded 3D colours)."""
    width, _, channels, rows = read_png(path)
    total = 0
    for row in rows:
        for x in range(width):
            p = row[x * channels:x * channels + 3]
            if all(p[channel] - p[i] >= margin for i in range(3) if i != channel):
                total += 1
    return total


def orange_like(path):
    """Pixels of the neighbouring building's orange under any shading: red over green over blue."""
    width, _, channels, rows = read_png(path)
    total = 0
    for row in rows:
        for x in range(width):
            r, g, b = row[x * channels:x * channels + 3]
            total += r - b >= 100 and g - b >= 30 and r >= g
    return total


def check_pictures(out, name):
    why = []
    pictures = {k: os.path.join(out, "pictures", f"{name}_{k}.png") for k in ("L0", "L1", "3d")}
    l0 = {c: count(pictures["L0"], v) for c, v in (("magenta", MAGENTA), ("orange", ORANGE), ("green", GREEN))}
    if l0["magenta"] < 200 or l0["orange"] < 2000 or l0["green"] < 200:
        why.append(f"storey L0: {l0}")
    l1 = {c: count(pictures["L1"], v, 3 if c == "ghost" else 12)
          for c, v in (("magenta", MAGENTA), ("orange", ORANGE), ("green", GREEN), ("ghost", GHOST))}
    if l1["magenta"] != 0 or l1["ghost"] < 50 or l1["orange"] < 2000 or l1["green"] < 200:
        why.append(f"storey L1 over L0: {l1}")
    green, orange = dominant(pictures["3d"], 1), orange_like(pictures["3d"])
    if green < 2000 or orange < 20000:
        why.append(f"3D: {green} green and {orange} orange pixels")
    return why


def check_log(out, name):
    path = os.path.join(out, "exports", f"{name}.log.xml")
    done = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
    return [f"xmllint {path}: {done.stderr}"] if done.returncode != 0 else []


LAYERS = {"VhShadowBalconyLayerName": 2, "VhShadowNeighboringBuildingLayerName": 1, "VhShadowTreeLayerName": 1}


def check_dxf(out, name):
    path = os.path.join(out, "exports", f"{name}-dxf", "L0.dxf")
    if not os.path.exists(path):
        return [f"no DXF of the storey at {path}"]
    msp = ezdxf.readfile(path).modelspace()
    why = []
    for layer, n in LAYERS.items():
        outlines = [e for e in msp if e.dxftype() == "LWPOLYLINE" and e.dxf.layer == layer]
        hatches = [e for e in msp if e.dxftype() == "HATCH" and e.dxf.layer == layer and e.dxf.pattern_name == "SOLID"]
        if len(outlines) != n or len(hatches) != n:
            why.append(f"{name} {layer}: {len(outlines)} outlines, {len(hatches)} hatches")
    return why


def check_obstructions_dxf(out):
    path = os.path.join(out, "exports", "obstacles-storeys", "L0.dxf")
    if not os.path.exists(path):
        return [f"no DXF of the obstacles storey at {path}"]
    msp = ezdxf.readfile(path).modelspace()
    hatches = [e for e in msp if e.dxftype() == "HATCH" and e.dxf.pattern_name == "ANSI31"]
    return [] if len(hatches) == 4 else [f"obstacles: {len(hatches)} ANSI31 hatches"]


with tempfile.TemporaryDirectory() as out:
    for name in ("shadow-doors", "shadow-doors-5e6", "shadow-doors-1e7"):
        problem = run_building_scenario(sample, host, examples, name, out)
        if problem:
            failures.append(problem)
            continue
        failures += [f"{name}: {w}" for w in check_pictures(out, name) + check_log(out, name) + check_dxf(out, name)]
    problem = run_building_scenario(sample, host, examples, "obstacles", out)
    failures += [problem] if problem else check_obstructions_dxf(out)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
