"""What a building's storeys exported as DXF (vhhost's dxf step, one folder per display mode of the
plan view) must hold, read back with ezdxf: one file per storey named by its level ("/" made "_"),
the storey's elements as polylines and hatches, the mode's legend block with one reference beside
the storey's extents (none in mode 0), layer "0" in colour 7, one active viewport drawing circles
with 1000 sides, and the layer names the host translates."""
import os

import ezdxf

LEGENDS = {"mode0": None, "mode1": "VhThermStrLegend", "mode2": "VhThermicalMap", "mode3": "VhAcStrLegend"}
MAP_LABELS = ["1.25", "1.00", "0.75", "0.50", "0.25"]


def check_storey_dxf(folder, files, translated_layers):
    """The failures found in the mode folders under folder (a list of texts)."""
    failures = []
    for mode, block in LEGENDS.items():
        where = os.path.join(folder, mode)
        found = sorted(f for f in os.listdir(where) if f.endswith(".dxf")) if os.path.isdir(where) else []
        if found != sorted(files):
            failures.append(f"{mode}: files {found}, expected {sorted(files)}")
            continue
        for name in found:
            failures += [f"{mode}/{name}: {why}" for why in check_file(os.path.join(where, name), block, translated_layers)]
    return failures


def label_frames(msp):
    """The frames of the room labels: for each MTEXT, the smallest four-cornered polyline around its
    insertion point (a frame has no hatch)."""
    frames = set()
    boxes = []
    for e in msp:
        if e.dxftype() == "LWPOLYLINE" and len(e) == 4:
            xs, ys = [p[0] for p in e.get_points()], [p[1] for p in e.get_points()]
            boxes.append(((max(xs) - min(xs)) * (max(ys) - min(ys)), min(xs), max(xs), min(ys), max(ys), e))
    for t in msp:
        if t.dxftype() != "MTEXT":
            continue
        x, y = t.dxf.insert[0], t.dxf.insert[1]
        around = [b for b in boxes if b[1] <= x <= b[2] and b[3] <= y <= b[4]]
        if around:
            frames.add(min(around, key=lambda b: b[0])[5].dxf.handle)
    return frames


def check_file(path, block, translated_layers):
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    why = []
    # A room's label is an MTEXT in a framing polyline without a hatch: the frames are not outlines.
    frames = label_frames(msp)
    outlines = [e for e in msp if e.dxftype() == "LWPOLYLINE" and e.dxf.handle not in frames]
    if not outlines or len([e for e in msp if e.dxftype() == "HATCH"]) != len(outlines):
        why.append("the storey's elements are not polylines with their hatches")
    legends = [b.name for b in doc.blocks if b.name.startswith("Vh")]
    inserts = [e for e in msp if e.dxftype() == "INSERT"]
    if block is None:
        if legends or inserts:
            why.append(f"a legend in mode 0: {legends} {len(inserts)} references")
    else:
        if legends != [block]:
            why.append(f"legend blocks {legends}, expected {block}")
        if len(inserts) != 1 or inserts[0].dxf.name != block:
            why.append(f"{len(inserts)} references, expected one to {block}")
        else:
            xs = [p[0] for e in outlines for p in e.get_points()]
            ys = [p[1] for e in outlines for p in e.get_points()]
            at = inserts[0].dxf.insert
            if abs(at[0] - (max(xs) + 0.1)) > 1e-9 or abs(at[1] - (max(ys) + 0.1)) > 1e-9:
                why.append(f"the legend at {tuple(at)}, the storey reaches {max(xs)}, {max(ys)}")
        if block == "VhThermicalMap":
            texts = [e.dxf.text for e in doc.blocks.get(block) if e.dxftype() == "TEXT"]
            if texts != MAP_LABELS + ["W/m\u00b2K"]:
                why.append(f"colour map labels {texts}")
    if doc.layers.get("0").color != 7:
        why.append(f"layer 0 has colour {doc.layers.get('0').color}")
    viewports = [(v.dxf.name, v.dxf.get("circle_sides")) for v in doc.viewports]
    if viewports != [("*Active", 1000)]:
        why.append(f"viewports {viewports}")
    layers = {layer.dxf.name for layer in doc.layers}
    for key, name in translated_layers.items():
        if name not in layers or key in layers:
            why.append(f"layer {key} is not named {name}: {sorted(layers)}")
    return why
