#!/usr/bin/env python3
"""Runs the building scenario of examples/building and checks what it leaves: the structure
colours the engine gave the catalogue (logged on creation and again on reopening), the saved
drawing, and the preview's DXF, which a third-party reader (ezdxf) must read as DXF 2010."""
import os
import sys
import tempfile

import ezdxf

from scenario_run import run_scenario

host, examples = sys.argv[1], sys.argv[2]
failures = []

with tempfile.TemporaryDirectory() as out:
    done, text = run_scenario(host, os.path.join(examples, "new_building.txt"), out)
    if done.returncode != 0:
        failures.append(f"new_building failed:\n{done.stderr}\n{text[-3000:]}")
    else:
        colours = [line for line in text.splitlines() if line.startswith("structure ")]
        # Ten thermal structures, logged at creation and at reopening.
        if len(colours) != 20:
            failures.append(f"expected 20 structure lines, got {len(colours)}")
        first, second = colours[:10], colours[10:]
        changed = {"structure 1 1 colour 12 34 56"}
        for a, b in zip(first, second):
            if a != b and b not in changed:
                failures.append(f"a structure changed its colour on reopening: {a!r} -> {b!r}")
        drawing = os.path.join(out, "drawings", "new_building.dwg")
        if not os.path.getsize(drawing):
            failures.append("the saved building is empty")
        dxf = os.path.join(out, "drawings", "new_building.preview.dxf")
        try:
            doc = ezdxf.readfile(dxf)
            if doc.dxfversion != "AC1024":
                failures.append(f"the preview is DXF {doc.dxfversion}, not 2010")
        except Exception as error:  # noqa: BLE001 - any reader failure is the finding
            failures.append(f"ezdxf cannot read the preview: {error}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("vhhost run: building scenario checked")
