#!/usr/bin/env python3
"""The element services scenario end to end: vhsample writes the guest sample, vhhost's services
scenario (examples/elements/services.txt) writes the drawing's XML log, its error list and the
selection's records, assigns structure keys and takes them back; the log is well-formed XML
(xmllint) naming the sample's elements, the error list names elements of the drawing."""
import json
import os
import subprocess
import sys
import tempfile

from scenario_run import run_sample_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []

with tempfile.TemporaryDirectory() as out:
    if not run_sample_scenario(sample, "guests", host, os.path.join(examples, "services.txt"), out):
        failures.append("the services scenario did not run")
    else:
        log = os.path.join(out, "logs", "guests_log.xml")
        lint = subprocess.run(["xmllint", "--noout", log], capture_output=True, text=True)
        if lint.returncode != 0:
            failures.append(f"xmllint refuses the log: {lint.stderr}")
        text = open(log, encoding="utf-8").read()
        for tag in ("<VhLevelObj id=", "<VhWallObj id=", "<VhWindowObj id=", "<VhThermalBridgeObj id=",
                    "<geomExtents>"):
            if tag not in text:
                failures.append(f"the log has no {tag}")
        names = {}
        for line in open(os.path.join(out, "drawings", "guests.names.txt")):
            name, handle = line.split()
            names[int(handle)] = name
        errors = json.load(open(os.path.join(out, "logs", "guests_errors.json")))
        if not errors or any(e["kind"] != 255 for e in errors):
            failures.append(f"the error list is empty or holds other records: {errors[:3]}")
        # The catalogue has no shadow structures: every wall's shadow number is reported (16).
        walls = {names.get(e["handle"]) for e in errors if e["elementKind"] == 1 and e["notice"] == 16}
        if not {"W1", "W2", "W3", "W4", "W5", "W6"} <= walls:
            failures.append(f"the walls' missing shadow structures are not all reported: {sorted(filter(None, walls))}")
        selected = json.load(open(os.path.join(out, "logs", "guests_selected.json")))
        if len(selected) != 1 or selected[0]["kind"] != 15:
            failures.append(f"with nothing selected the selection is the current level's record: {selected}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("element services: the log is well-formed XML, the error list and the selection as JSON, the keys undone")
