#!/usr/bin/env python3
"""The roofs examples end to end: vhsample builds examples/levels/roofs.txt, roofs-far.txt,
roofs-curved.txt, roofs-legacy.txt, roofs-skylights.txt, roofs-dormers.txt and roofs-sawtooth.txt, their scenarios picture the plans (a roof selected) and
the storey in 3D, and write each storey as DXF, which ezdxf reads back: every slope outline a
polyline on the roofs layer whose last vertex repeats its first, the hipped roof RH's eaves
symbol, 340 ticks and 8 parallel lines, and the barrel RV's ten facets of four corners each. The
legacy roof's scenario saves the converted drawing and opens it again. The skylights' storey
holds a polyface mesh of eight vertices and two faces for each skylight that stands on a slope,
the dormers' storey an open polyline of seven vertices for each dormer on the gabled roof, the
first and the sixth the ridge's end, and the saw-tooth roofs' storey two polylines of five vertices
for each tooth that stands on a flat roof, the last repeating the first."""
import os
import sys
import tempfile

import ezdxf

from png_pixels import ink_count
from scenario_run import run_building_scenario

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []

PICTURES = {
    "roofs": ["L0", "RH_selected", "3d"],
    "roofs-far": ["L0", "L1", "L2"],
    "roofs-curved": ["L0", "RV_selected", "3d", "3d_facet2"],
    "roofs-legacy": ["L0", "3d", "reopened_L0"],
    "roofs-skylights": ["L0", "SK1_selected", "3d", "3d_bridges"],
    "roofs-dormers": ["L0", "D1_selected", "3d", "3d_bridges"],
    "roofs-sawtooth": ["L0", "ST1_selected", "3d", "3d_bridges"],
}


def inside(points, lo, hi):
    return all(lo[0] - 0.5 <= p[0] <= hi[0] + 0.5 and lo[1] - 0.5 <= p[1] <= hi[1] + 0.5 for p in points)


def check_dxf(out):
    path = os.path.join(out, "exports", "roofs-dxf", "L0.dxf")
    if not os.path.exists(path):
        return [f"no DXF of the storey at {path}"]
    space = ezdxf.readfile(path).modelspace()
    outlines = [e for e in space if e.dxftype() == "LWPOLYLINE"]
    lines = [e for e in space if e.dxftype() == "LINE"]
    why = []
    for e in outlines:
        points = [p[:2] for p in e.get_points()]
        if e.dxf.layer != "VhRoofsLayerName" or e.closed or points[0] != points[-1]:
            why.append(f"an outline on {e.dxf.layer}, closed {e.closed}: {points}")
    rh = [e for e in outlines if inside([p[:2] for p in e.get_points()], (0, 0), (10, 8))]
    if len(rh) != 4 or any(len(e.get_points()) != 4 and len(e.get_points()) != 5 for e in rh):
        why.append(f"RH: {len(rh)} slope outlines {[len(e.get_points()) for e in rh]}")
    rh_lines = [e for e in lines if inside([e.dxf.start, e.dxf.end], (0, 0), (10, 8))]
    ticks = [e for e in rh_lines if abs((e.dxf.end - e.dxf.start).magnitude - 0.1) < 1e-9]
    if len(ticks) != 340 or len(rh_lines) - len(ticks) != 8:
        why.append(f"RH: {len(ticks)} ticks and {len(rh_lines) - len(ticks)} lines")
    # RD's south slope in two sub-slopes: two more outlines than RH has.
    rd = [e for e in outlines if inside([p[:2] for p in e.get_points()], (140, 0), (150, 8))]
    if len(rd) != 6:
        why.append(f"RD: {len(rd)} outlines")
    return why


def check_curved_dxf(out):
    path = os.path.join(out, "exports", "roofs-curved-dxf", "L0.dxf")
    if not os.path.exists(path):
        return [f"no DXF of the curved roofs' storey at {path}"]
    space = ezdxf.readfile(path).modelspace()
    outlines = [e for e in space if e.dxftype() == "LWPOLYLINE" and e.dxf.layer == "VhRoofsLayerName"]
    rv = [e for e in outlines if inside([p[:2] for p in e.get_points()], (0, 0), (8, 10))]
    if len(rv) != 10 or any(len(e.get_points()) != 5 for e in rv):
        return [f"RV: {len(rv)} facet outlines {[len(e.get_points()) for e in rv]}"]
    return []


def check_skylights_dxf(out):
    path = os.path.join(out, "exports", "roofs-skylights-dxf", "L0.dxf")
    if not os.path.exists(path):
        return [f"no DXF of the skylights' storey at {path}"]
    doc = ezdxf.readfile(path)
    meshes = [e for e in doc.modelspace() if e.dxftype() == "POLYLINE" and e.is_poly_face_mesh]
    why = []
    if len(meshes) != 3:
        why.append(f"skylights: {len(meshes)} polyface meshes, not 3 (SK4 stands over no slope)")
    for mesh in meshes:
        faces = list(mesh.faces())
        if mesh.dxf.layer != "VhSkylightLayerName" or len(mesh.vertices) != 10 or len(faces) != 2:
            why.append(f"a skylight mesh on {mesh.dxf.layer}: {len(mesh.vertices)} vertices, {len(faces)} faces")
        # The vertex and face records under the mesh carry its layer too.
        off = sorted({v.dxf.layer for v in mesh.vertices if v.dxf.layer != "VhSkylightLayerName"})
        if off:
            why.append(f"a skylight mesh's vertex or face records on {', '.join(off)}")
    return why


def check_dormers_dxf(out):
    path = os.path.join(out, "exports", "roofs-dormers-dxf", "L0.dxf")
    if not os.path.exists(path):
        return [f"no DXF of the dormers' storey at {path}"]
    space = ezdxf.readfile(path).modelspace()
    lines = [e for e in space if e.dxftype() == "LWPOLYLINE" and e.dxf.layer == "VhDormerLayerName"]
    if len(lines) != 3:
        return [f"dormers: {len(lines)} polylines, not 3 (D4 stands on a flat roof)"]
    why = []
    for e in lines:
        points = [p[:2] for p in e.get_points()]
        if e.closed or len(points) != 7 or points[0] != points[5]:
            why.append(f"a dormer polyline, closed {e.closed}: {points}")
    return why


def check_sawtooth_dxf(out):
    path = os.path.join(out, "exports", "roofs-sawtooth-dxf", "L0.dxf")
    if not os.path.exists(path):
        return [f"no DXF of the saw-tooth roofs' storey at {path}"]
    space = ezdxf.readfile(path).modelspace()
    lines = [e for e in space if e.dxftype() == "LWPOLYLINE" and e.dxf.layer == "VhSawToothRoofLayerName"]
    if len(lines) != 18:
        return [f"saw-tooth roofs: {len(lines)} polylines, not 18 (ST4 stands on a hipped roof)"]
    why = []
    for e in lines:
        points = [p[:2] for p in e.get_points()]
        if e.closed or len(points) != 5 or points[0] != points[4]:
            why.append(f"a saw-tooth polyline, closed {e.closed}: {points}")
    return why


with tempfile.TemporaryDirectory() as out:
    os.makedirs(os.path.join(out, "drawings"))
    for name, storeys in PICTURES.items():
        failed = run_building_scenario(sample, host, examples, name, out)
        if failed:
            failures.append(failed)
            continue
        for storey in storeys:
            picture = os.path.join(out, "pictures", f"{name}_{storey}.png")
            if not os.path.exists(picture) or ink_count(picture, threshold=100) < 500:
                failures.append(f"{name}: the picture {storey} is missing or nearly empty")
    failures += check_dxf(out)
    failures += check_curved_dxf(out)
    failures += check_skylights_dxf(out)
    failures += check_dormers_dxf(out)
    failures += check_sawtooth_dxf(out)
    log = os.path.join(out, "exports", "roofs-legacy.log.xml")
    if not os.path.exists(log) or "<VhRoofObj" in open(log).read() or "<VhRoofStandardObj" not in open(log).read():
        failures.append("roofs-legacy: the log holds a legacy roof, or no standard roof")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
