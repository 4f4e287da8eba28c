#!/usr/bin/env python3
"""The view overlays end to end: the courtyard building of examples/levels made into a drawing by
vhsample and shown by examples/views/courtyard_views.txt. The plan picture has the green north
arrow in its upper-right corner; the 3D picture the grey view cube in its lower-left corner; an
orbit drag turns the view and a drag back to its press point leaves it as the press found it;
the plan in the thermal view mode shows the legend's eight colour steps at its right edge."""
import os
import subprocess
import sys
import tempfile

from png_pixels import read_png
from scenario_run import run_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def pixel(png, x, y):
    width, height, channels, rows = png
    return tuple(rows[y][x * channels:x * channels + 3])


def count(png, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(pixel(png, x, y)))


with tempfile.TemporaryDirectory() as out:
    os.makedirs(os.path.join(out, "drawings"))
    dwg = os.path.join(out, "drawings", "courtyard.dwg")
    done = subprocess.run([sample, "building", os.path.join(examples, "levels", "courtyard.txt"), dwg],
                          capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        sys.exit(f"vhsample courtyard: {done.stderr}")
    done, log = run_scenario(host, os.path.join(examples, "views", "courtyard_views.txt"), out)
    if done.returncode != 0:
        sys.exit(f"the views scenario failed:\n{done.stderr}\n{log[-3000:]}")
    pictures = os.path.join(out, "pictures")
    load = lambda name: read_png(os.path.join(pictures, name))

    plan = load("views_plan.png")
    green = count(plan, (570, 0, 640, 70), lambda p: p == (0, 255, 0))
    if green < 30:
        failures.append(f"plan: {green} green pixels of the north arrow in the corner")
    if count(plan, (0, 0, 560, 480), lambda p: p == (0, 255, 0)) == 0:
        failures.append("plan: no green Y axis of the grid")

    view3d = load("views_3d_sw.png")
    grey = count(view3d, (0, 380, 100, 480), lambda p: all(abs(c - 200) <= 60 for c in p) and max(p) - min(p) < 8)
    if grey < 400:
        failures.append(f"3d: {grey} grey pixels of the view cube")
    if load("views_3d_cube_top.png")[3] == view3d[3]:
        failures.append("3d: the click on the cube did not turn the camera")
    before, orbit, back = load("views_3d_before_orbit.png"), load("views_3d_orbit.png"), load("views_3d_orbit_back.png")
    if orbit[3] == before[3]:
        failures.append("3d: the orbit drag did not turn the view")
    if back[3] != orbit[3]:
        failures.append("3d: a drag back to its press point changed the view")

    thermal = load("views_plan_thermal.png")
    # The bar: 60 pixels in from the right edge, 50 wide, from 120 pixels above the bottom up to
    # 120 below the top: eight steps of 30 rows, step 0 at the bottom. Probed right of the labels.
    steps = [pixel(thermal, 620, 360 - 30 * i - 15) for i in range(8)]
    if len(set(steps)) != 8:
        failures.append(f"thermal plan: legend steps {steps} are not eight colours")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("views example: north arrow, view cube, orbit and legend shown")
