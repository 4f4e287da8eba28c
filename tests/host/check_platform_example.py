"""Makes the platform sample with vhsample, plays its scenario with vhhost and checks the plan
picture: the external reference (orange) was loaded when the drawing opened, the region (green)
and the dashed lines (yellow) are drawn, and the clipped reference shows less than the whole one.

    check_platform_example.py VHSAMPLE VHHOST EXAMPLES_DIR
"""
import os
import sys
import tempfile

from png_pixels import read_png
from scenario_run import run_sample_scenario


def count(path, test, x_range=None):
    width, _, channels, rows = read_png(path)
    lo, hi = x_range or (0, width)
    return sum(test(row[x * channels:x * channels + 3]) for row in rows for x in range(lo, hi))


def main(vhsample, vhhost, examples):
    with tempfile.TemporaryDirectory() as out:
        if not run_sample_scenario(vhsample, "platform", vhhost, os.path.join(examples, "platform.txt"), out):
            return 1
        picture = os.path.join(out, "pictures", "platform_plan.png")
        width = read_png(picture)[0]
        found = {
            "reference": count(picture, lambda p: p[0] > 200 and 100 < p[1] < 190 and p[2] < 80),
            "region": count(picture, lambda p: p[1] > 180 and p[0] < 160 and p[2] < 160),
            "dashes": count(picture, lambda p: p[0] > 200 and p[1] > 200 and p[2] < 120),
            "whole room": count(picture, lambda p: p[2] > 200 and p[0] < 120, (0, width * 3 // 8)),
            "clipped room": count(picture, lambda p: p[2] > 200 and p[0] < 120, (width * 3 // 8, width * 5 // 8)),
        }
        print(found)
        failures = [name for name in ("reference", "region", "dashes", "whole room") if found[name] < 50]
        if found["clipped room"] >= found["whole room"]:
            failures.append("clipped room not clipped")
        if failures:
            print("not drawn as expected:", ", ".join(failures))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
