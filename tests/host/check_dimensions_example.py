"""Makes the sample drawing of examples/dimensions with vhsample, plays the scenario with vhhost
and checks that the plan picture shows the dimensions: the outline alone inks about 2200 pixels,
with its dimensions (lines, arrows, texts) it inks well over 4000.

    check_dimensions_example.py VHSAMPLE VHHOST EXAMPLES_DIR
"""
import os
import sys
import tempfile

from png_pixels import ink_count
from scenario_run import run_sample_scenario


def main(vhsample, vhhost, examples):
    with tempfile.TemporaryDirectory() as out:
        if not run_sample_scenario(vhsample, "dimensions", vhhost, os.path.join(examples, "dimensions.txt"), out):
            return 1
        ink = ink_count(os.path.join(out, "pictures", "dimensions_plan.png"))
        print("ink", ink)
        if ink < 4000:
            print("the plan shows too little of the dimensions")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
