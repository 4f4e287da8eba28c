#!/usr/bin/env python3
"""vhsample end to end: the walls sample from its built-in description and from the description
file, descriptions with a mistake refused with their line, and the sample opened by vhhost's
walls scenario (examples/elements/walls.txt) with the element catalogue."""
import os
import subprocess
import sys
import tempfile

from png_pixels import read_png
from scenario_run import run_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []

# (name, description, the text the refusal must carry)
BAD = [
    ("unknown_kind", "level L0\npergola R1 0 0\n", "line 2: unknown element kind \"pergola\""),
    ("wall_before_level", "wall W1 0 0 1 0\n", "line 1: wall: a wall needs a level line above it"),
    ("unknown_wall", "level L0\nwall W1 0 0 1 0\nbridge B1 0 0 W1 W9\n", "line 3: bridge: no wall is named \"W9\""),
    ("taken_name", "level L0\nwall W1 0 0 1 0\nwall W1 0 1 1 1\n", "line 3: wall: the name \"W1\" is taken"),
    ("unknown_option", "level L0\nwall W1 0 0 1 0 colour 3\n", "line 2: wall: unknown option \"colour\""),
    ("bad_number", "level L0\nwall W1 0 0 x 0\n", "line 2: wall: expected a number for word 4"),
    ("bad_choice", "level L0\nwall W1 0 0 1 0 line middle\n", "takes centre|right|left"),
    ("option_twice", "level L0 height 2 height 3\n", "the option \"height\" is given twice"),
    ("short_option", "level L0\nwall W1 0 0 1 0 heights 2\n", "the option \"heights\" takes 2 values"),
    ("open_quote", "level \"L0\n", "line 1: a quoted text is not closed"),
    ("zero_length", "level L0\nwall W1 1 1 1 1\n", "the wall's two points coincide"),
    ("bad_junction", "level L0\nwall W1 0 0 1 0 junction 5 61\n", "junctions are numbered 1 to 4"),
]


def pixels_where(path, test):
    """The (x, y) of the picture's pixels whose RGB passes the test."""
    width, _, channels, rows = read_png(path)
    return [(x, y) for y, row in enumerate(rows) for x in range(width)
            if test(tuple(row[x * channels:x * channels + 3]))]


def check_pictures(pictures):
    """The walls storey as drawn: the walls' fill in their structure's colour over the storey's
    extent (-0.15 to 12.15 by -0.15 to 4.15, zoomed to fill the view), the bridge symbols at (0, 0)
    and (10, 0), and the 3D faces in the colours of structures 1 (blue), the sloped wall's second
    structure and the curtain wall."""
    found = []
    plan = os.path.join(pictures, "walls_plan.png")
    blue = pixels_where(plan, lambda p: p[2] > 180 and p[0] < 70 and p[1] < 70)
    if len(blue) < 3000:
        return [f"the plan shows {len(blue)} pixels of the walls' blue fill"]
    x0, x1 = min(x for x, _ in blue), max(x for x, _ in blue)
    y0, y1 = min(y for _, y in blue), max(y for _, y in blue)
    scale = (x1 - x0) / 12.3
    if abs((y1 - y0) / scale - 4.3) > 0.2:
        found.append(f"the walls' fill spans {x1 - x0} x {y1 - y0} pixels, not 12.3 x 4.3 m")
    # Bridge symbols: the salmon squares, one cluster at each bridge's point.
    salmon = pixels_where(plan, lambda p: p[0] > 180 and 80 < p[1] < 120 and 70 < p[2] < 120)
    for wx, wy in ((0.0, 0.0), (10.0, 0.0)):
        px, py = x0 + (wx + 0.15) * scale, y1 - (wy + 0.15) * scale
        near = [1 for x, y in salmon if abs(x - px) <= 0.3 * scale and abs(y - py) <= 0.3 * scale]
        if len(near) < 20:
            found.append(f"no bridge symbol at ({wx}, {wy}): {len(near)} pixels near ({px:.0f}, {py:.0f})")
    if len(salmon) > 400:
        found.append(f"{len(salmon)} pixels of bridge colour: more than the two symbols")
    solid = os.path.join(pictures, "walls_3d.png")
    for what, test, least in (("structure 1 blue", lambda p: p == (0, 0, 255), 500),
                              ("the sloped wall's second structure", lambda p: p[0] > 200 and p[1] > 200 and p[2] < 60, 100),
                              ("the curtain wall", lambda p: p[0] > 200 and p[1] > 200 and p[2] > 200, 100)):
        n = len(pixels_where(solid, test))
        if n < least:
            found.append(f"the 3D view shows {n} pixels of {what}")
    return found


def run(*args):
    return subprocess.run([sample, *args], capture_output=True, text=True, timeout=300)


with tempfile.TemporaryDirectory() as out:
    drawings = os.path.join(out, "drawings")
    os.makedirs(drawings)
    built_in = os.path.join(drawings, "walls.dwg")
    done = run("walls", built_in)
    if done.returncode != 0 or not os.path.getsize(built_in):
        failures.append(f"vhsample walls failed: {done.stderr}")
    from_file = os.path.join(out, "walls_from_file.dwg")
    done = run("building", os.path.join(examples, "walls_building.txt"), from_file)
    if done.returncode != 0 or not os.path.exists(from_file):
        failures.append(f"vhsample building walls_building.txt failed: {done.stderr}")
    elif os.path.getsize(from_file) != os.path.getsize(built_in):
        failures.append("the built-in walls description and the file differ")
    for name, text, expected in BAD:
        path = os.path.join(out, name + ".txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        target = os.path.join(out, name + ".dwg")
        done = run("building", path, target)
        if done.returncode == 0 or expected not in done.stderr:
            failures.append(f"{name}: expected a refusal with '{expected}', got {done.returncode}: {done.stderr}")
        elif os.path.exists(target):
            failures.append(f"{name}: a refused description left a drawing")
    if run("walls").returncode != 2:
        failures.append("vhsample without its drawing path did not show its usage")

    if not failures:
        done, log = run_scenario(host, os.path.join(examples, "walls.txt"), out)
        if done.returncode != 0:
            failures.append(f"walls scenario failed:\n{done.stderr}\n{log[-3000:]}")
        for name in ("walls_plan", "walls_3d"):
            picture = os.path.join(out, "pictures", name + ".png")
            if not os.path.exists(picture) or not os.path.getsize(picture):
                failures.append(f"no picture {name}.png")
        if not failures:
            failures += check_pictures(os.path.join(out, "pictures"))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("vhsample: walls sample built, mistakes refused, opened by the walls scenario")
