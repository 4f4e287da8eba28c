#!/usr/bin/env python3
"""The legends examples end to end: vhsample builds examples/levels/house.txt and
examples/legends/roofed.txt, the scenarios house_legends.txt and roof_legends.txt apply their
layouts and write the storeys as DXF, which ezdxf reads back and audits clean: every MULTILEADER
names a leader style of the file and a tag block it holds, on a legend kind layer; every
ACAD_TABLE a table style of the file, on the tables layer; the file holds the legend layers and
text styles; the house has its three tables, the roofed storey its two, whose roofs table lists
the roof, the roof glazing and the dormer's curtain-wall glazing. The label preview saved as DXF
holds the scale bar and the reference mark."""
import os
import subprocess
import sys
import tempfile

import ezdxf

from scenario_run import run_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def raw_entities(path, kind):
    """The group codes and values of each entity of the kind in the ENTITIES section, in file
    order (ezdxf keeps no attributes of an ACAD_TABLE)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.rstrip("\r\n") for line in f]
    pairs = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    found, current, in_entities = [], None, False
    for i, (code, value) in enumerate(pairs):
        if code == "2" and i > 0 and pairs[i - 1] == ("0", "SECTION"):
            in_entities = value == "ENTITIES"
        if code == "0":
            current = [] if in_entities and value == kind else None
            if current is not None:
                found.append(current)
            continue
        if current is not None:
            current.append((code, value))
    return found


def check_storey(path, tables_expected):
    """What is wrong with the storey DXF, and the cell texts of each of its tables."""
    if not os.path.exists(path):
        return [f"no storey DXF at {path}"], []
    why = []
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.has_errors:
        why.append("audit: " + "; ".join(str(e.message) for e in auditor.errors[:5]))
    by_handle = {o.dxf.handle: o for o in doc.objects}
    blocks = {b.block_record.dxf.handle for b in doc.blocks}
    layers = [layer.dxf.name for layer in doc.layers]
    kind_layers = [name for name in layers if name.startswith("VhLayout-") and name != "VhLayout-Tables"]
    if "VhLayout-Tables" not in layers or len(kind_layers) < 7:
        why.append(f"legend layers {layers}")
    styles = [s.dxf.name for s in doc.styles]
    if "VhLayout-0" not in styles or "VhLayout-1" not in styles:
        why.append(f"text styles {styles}")
    leaders = [e for e in doc.modelspace() if e.dxftype() == "MULTILEADER"]
    if not leaders:
        why.append("no MULTILEADER")
    for e in leaders:
        style = by_handle.get(e.dxf.style_handle)
        if style is None or style.dxftype() != "MLEADERSTYLE":
            why.append(f"MULTILEADER {e.dxf.handle}: style {e.dxf.style_handle} is no leader style")
        if e.dxf.block_record_handle not in blocks:
            why.append(f"MULTILEADER {e.dxf.handle}: tag block {e.dxf.block_record_handle} missing")
        if e.dxf.layer not in kind_layers:
            why.append(f"MULTILEADER {e.dxf.handle} on {e.dxf.layer}")
    tables = raw_entities(path, "ACAD_TABLE")
    if len(tables) != tables_expected:
        why.append(f"{len(tables)} tables, expected {tables_expected}")
    for codes in tables:
        values = dict(codes)
        style = by_handle.get(values.get("342"))
        if style is None or style.dxftype() != "TABLESTYLE":
            why.append(f"a table's style {values.get('342')} is no table style")
        if values.get("8") != "VhLayout-Tables":
            why.append(f"a table on {values.get('8')}")
    return why, [[v for c, v in codes if c == "1"] for codes in tables]


with tempfile.TemporaryDirectory() as out:
    legends = os.path.join(examples, "legends")
    drawings = os.path.join(out, "drawings")
    os.makedirs(drawings)
    for description, name, scenario in (
        (os.path.join(examples, "levels", "house.txt"), "house", "house_legends"),
        (os.path.join(legends, "roofed.txt"), "roofed", "roof_legends"),
    ):
        made = subprocess.run([sample, "building", description, os.path.join(drawings, name + ".dwg")],
                              capture_output=True, text=True, timeout=300)
        if made.returncode != 0:
            failures.append(f"vhsample {name}: {made.stderr}")
            continue
        done, log = run_scenario(host, os.path.join(legends, scenario + ".txt"), out)
        if done.returncode != 0:
            failures.append(f"{scenario} failed:\n{done.stderr}\n{log[-3000:]}")

    exports = os.path.join(out, "exports")
    why, _ = check_storey(os.path.join(exports, "house_legends", "L0.dxf"), 3)
    failures += [f"house L0: {w}" for w in why]
    why, cells = check_storey(os.path.join(exports, "roof_legends", "L0.dxf"), 2)
    failures += [f"roofed L0: {w}" for w in why]
    roofs = cells[0] if cells else []
    for code in ("401S", "607W", "909W"):
        if code not in roofs:
            failures.append(f"roofed L0: the roofs table lacks {code}: {roofs}")

    label = os.path.join(exports, "house_legends_label.dxf")
    if not os.path.exists(label):
        failures.append(f"no label preview at {label}")
    else:
        preview = ezdxf.readfile(label)
        if preview.audit().has_errors:
            failures.append("label preview: audit errors")
        names = [b.name for b in preview.blocks]
        for wanted in ("_SCALE", "_REFERENCE"):
            if not any(wanted in n for n in names):
                failures.append(f"label preview: no block {wanted} in {names}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("legends examples: labels, tables, layers and styles read back")
