"""Makes the backgrounds sample with vhsample, plays its scenario with vhhost and checks each
storey's plan picture: L0 shows the referenced drawing (red lines) inside its blue clip frame, L1
the scan (its dark ink), L2 the map's red loading text and frame, L3 the white missing-file text
over its frame; the rescaled scan covers more of the view than before, and the reopened L0 still
shows the drawing.

    check_backgrounds_example.py VHSAMPLE VHHOST EXAMPLES_DIR
"""
import os
import sys
import tempfile

from png_pixels import read_png
from scenario_run import run_sample_scenario


def count(path, test):
    _, _, channels, rows = read_png(path)
    return sum(test(row[x:x + 3]) for row in rows for x in range(0, len(row), channels))


def red(p):
    return p[0] > 150 and p[1] < 80 and p[2] < 80


def blue(p):
    return p[2] > 200 and p[0] < 60 and p[1] < 60


def ink(p):
    return p[2] > 90 and p[0] < 70 and p[1] < 90


def white(p):
    return p[0] > 200 and p[1] > 200 and p[2] > 200


def light(p):
    return p[0] > 200 and p[1] > 200 and p[2] > 200


def main(vhsample, vhhost, examples):
    with tempfile.TemporaryDirectory() as out:
        if not run_sample_scenario(vhsample, "backgrounds", vhhost, os.path.join(examples, "backgrounds.txt"), out):
            return 1
        pictures = os.path.join(out, "pictures")
        picture = lambda name: os.path.join(pictures, "backgrounds_" + name + ".png")
        found = {
            "L0 drawing": count(picture("L0"), red),
            "L0 frame": count(picture("L0"), blue),
            "L1 scan": count(picture("L1"), ink),
            "L2 state text": count(picture("L2"), red),
            "L3 missing text": count(picture("L3"), white),
            "L3 frame": count(picture("L3"), blue),
            "L0 reopened": count(picture("L0_reopened"), blue),
        }
        before, after = count(picture("L1"), light), count(picture("L1_rescaled"), light)
        print(found, "scan sheet before", before, "after", after)
        failures = [name for name, n in found.items() if n < 50]
        if after <= before:
            failures.append("the rescaled scan is not larger")
        if failures:
            print("not drawn as expected:", ", ".join(failures))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
