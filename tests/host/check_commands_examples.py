#!/usr/bin/env python3
"""Plays every scenario of examples/commands with vhhost into a fresh folder and checks that
each passes, that its pictures are PNGs showing more than the background, and that the rooms a
scenario drew have the areas of the rooms of vhsample's drawing of the same storey
(examples/levels)."""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from png_pixels import ink_count  # noqa: E402
from scenario_run import run_scenario  # noqa: E402


def areas(rooms_json):
    rooms = json.load(open(rooms_json, encoding="utf-8"))
    return sorted((round(r["netArea"], 6), round(r["grossArea"], 6)) for r in rooms)


def sample_areas(host, sample, levels, name, out):
    """The rooms' areas of vhsample's drawing of examples/levels/NAME.txt, read by its scenario."""
    os.makedirs(os.path.join(out, "drawings"), exist_ok=True)
    made = subprocess.run([sample, "building", str(levels / (name + ".txt")),
                           os.path.join(out, "drawings", name + ".dwg")],
                          capture_output=True, text=True, timeout=300)
    if made.returncode != 0:
        raise RuntimeError(f"vhsample {name}: {made.stderr}")
    done, log = run_scenario(host, str(levels / "scenarios" / (name + ".txt")), out)
    if done.returncode != 0:
        raise RuntimeError(f"levels scenario {name}: {done.stderr}\n{log[-2000:]}")
    return areas(os.path.join(out, "exports", name + ".rooms.json"))


def main():
    host, examples, sample, levels = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3], pathlib.Path(sys.argv[4])
    with tempfile.TemporaryDirectory() as out, tempfile.TemporaryDirectory() as reference:
        for scenario in sorted(examples.glob("*.txt")):
            run = subprocess.run([host, "run", str(scenario), "--out", out], capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{scenario.name} failed:\n{run.stdout}\n{run.stderr}")
                return 1
            drawn = pathlib.Path(out, "exports", scenario.stem + ".rooms.json")
            if drawn.exists() and (levels / (scenario.stem + ".txt")).exists():
                want, got = sample_areas(host, sample, levels, scenario.stem, reference), areas(drawn)
                if got != want:
                    print(f"{scenario.name}: rooms (net, gross) {got}, vhsample's drawing has {want}")
                    return 1
        pictures = sorted(pathlib.Path(out, "pictures").glob("*.png"))
        if not pictures:
            print("no pictures written")
            return 1
        for picture in pictures:
            if ink_count(picture) == 0:
                print(f"{picture.name} shows nothing but the background")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
