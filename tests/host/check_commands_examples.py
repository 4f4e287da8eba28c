#!/usr/bin/env python3
"""Plays every scenario of examples/commands with vhhost into a fresh folder and checks that
each passes and that its pictures are PNGs showing more than the background."""
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from png_pixels import ink_count  # noqa: E402


def main():
    host, examples = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as out:
        for scenario in sorted(examples.glob("*.txt")):
            run = subprocess.run([host, "run", str(scenario), "--out", out], capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{scenario.name} failed:\n{run.stdout}\n{run.stderr}")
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
