#!/usr/bin/env python3
"""vhsample end to end: the walls sample from its built-in description and from the description
file, descriptions with a mistake refused with their line, and the sample opened by vhhost's
walls scenario (examples/elements/walls.txt) with the element catalogue."""
import os
import subprocess
import sys
import tempfile

from scenario_run import run_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []

# (name, description, the text the refusal must carry)
BAD = [
    ("unknown_kind", "level L0\nroof R1 0 0\n", "line 2: unknown element kind \"roof\""),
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

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("vhsample: walls sample built, mistakes refused, opened by the walls scenario")
