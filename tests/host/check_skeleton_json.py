#!/usr/bin/env python3
"""Runs `vhhost skeleton` on the square and the gable rectangle and checks the JSON it prints."""
import json
import subprocess
import sys

host, examples = sys.argv[1], sys.argv[2]


def faces(name):
    out = subprocess.run([host, "skeleton", f"{examples}/{name}.txt"], check=True,
                         capture_output=True, text=True).stdout
    doc = json.loads(out)
    assert doc["faceCount"] == len(doc["faces"]), doc
    return [f["points"] for f in doc["faces"]]


def has(points, x, y, z):
    return any(abs(p[0] - x) < 1e-9 and abs(p[1] - y) < 1e-9 and abs(p[2] - z) < 1e-9 for p in points)


square = faces("square")
assert len(square) == 4 and all(len(f) == 3 and has(f, 5, 5, 5) for f in square), square
gable = faces("gable_rectangle")
assert len(gable) == 4, gable
assert sorted(len(f) for f in gable) == [3, 3, 4, 4], gable
assert sum(has(f, 0, 5, 5) and has(f, 20, 5, 5) for f in gable) == 2, gable

bad = subprocess.run([host, "skeleton", "/nonexistent/outline.txt"], capture_output=True, text=True)
assert bad.returncode != 0 and "cannot open" in bad.stderr, bad
print("vhhost skeleton: JSON checked")
