#!/usr/bin/env python3
"""Runs the storeys scenario of examples/building and checks what it leaves: the level list as
JSON (three storeys stacked from 0, linked to their neighbours, the first shown below the second
and the second above the first), the pictures of the plan view on each storey (the storeys hold no
elements, so no 3D picture is taken), and the saved drawing."""
import json
import os
import sys
import tempfile

from scenario_run import run_scenario

host, examples = sys.argv[1], sys.argv[2]
failures = []

with tempfile.TemporaryDirectory() as out:
    done, text = run_scenario(host, os.path.join(examples, "storeys.txt"), out)
    if done.returncode != 0:
        failures.append(f"storeys failed:\n{done.stderr}\n{text[-3000:]}")
    else:
        levels = json.load(open(os.path.join(out, "exports", "storeys.json"), encoding="utf-8"))
        names = [level["name"] for level in levels]
        if names != ["Base level", "First floor", "Second floor"]:
            failures.append(f"unexpected levels {names}")
        elif [round(level["elevation"], 9) for level in levels] != [0.0, 3.1, 6.1]:
            failures.append(f"unexpected elevations {[level['elevation'] for level in levels]}")
        else:
            for below, above in zip(levels, levels[1:]):
                if below["next"] != above["handle"] or above["previous"] != below["handle"]:
                    failures.append(f"{below['name']} and {above['name']} are not linked")
            if levels[0]["previous"] != 0 or levels[-1]["next"] != 0:
                failures.append("the lowest or the highest storey has a neighbour too many")
            # The second floor is current with the first shown below it.
            if not levels[2]["showPrevious"] or levels[1]["showNext"]:
                failures.append(f"unexpected neighbour showing {levels}")
        for name in ("storey_base", "storey_first", "storey_second"):
            picture = os.path.join(out, "pictures", name + ".png")
            if not os.path.exists(picture) or os.path.getsize(picture) == 0:
                failures.append(f"no picture {name}.png")
        if not os.path.getsize(os.path.join(out, "drawings", "storeys_template.dwg")):
            failures.append("the saved building is empty")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("vhhost run: storeys scenario checked")
