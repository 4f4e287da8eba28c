#!/usr/bin/env python3
"""Edits reach the pictures without a regeneration: examples/views/edits.txt on the walls sample
changes walls through the host's records and takes each picture as the host does (an update of
the view, nothing invalidated), then once more after a regeneration. Each picture after an edit,
after a camera move that follows an edit, and after an undo must be the regenerated one, and
must differ from the picture before it."""
import os
import sys
import tempfile

from png_pixels import read_png
from scenario_run import run_sample_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []

with tempfile.TemporaryDirectory() as out:
    if not run_sample_scenario(sample, "walls", host, os.path.join(examples, "views", "edits.txt"), out):
        sys.exit("the edits scenario failed")
    pictures = os.path.join(out, "pictures")
    rows = lambda name: read_png(os.path.join(pictures, name + ".png"))[3]

    # (picture at the next update, the same after a regeneration, the picture before the step)
    steps = [
        ("edits_plan_after", "edits_plan_after_regen", "edits_plan_before"),
        ("edits_plan_zoomed", "edits_plan_zoomed_regen", "edits_plan_after"),
        ("edits_plan_undone", "edits_plan_undone_regen", "edits_plan_zoomed"),
        ("edits_3d_zoomed", "edits_3d_zoomed_regen", "edits_3d_before"),
    ]
    for shown, regenerated, before in steps:
        if rows(shown) != rows(regenerated):
            failures.append(f"{shown}: differs from the picture after a regeneration")
        if rows(shown) == rows(before):
            failures.append(f"{shown}: the same as {before}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
