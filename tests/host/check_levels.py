#!/usr/bin/env python3
"""The level examples end to end: each building description of examples/levels made into a
drawing by vhsample, opened by its scenario (examples/levels/scenarios), which writes a plan
picture of every storey and the rooms' records as JSON; the rooms' net areas lie on the inner
wall faces. The hall's zones come with their sums, the two storeys as DXF files in every display
mode. The hall's XML log is well-formed (xmllint) and holds its rooms, their group and their zone
(the room's renamed name escaped); its storeys as DXF files hold the upper room's floor parts on
their layer."""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import ezdxf

from png_pixels import ink_box, read_png
from scenario_run import run_building_scenario
from storey_dxf import check_storey_dxf

sample, host, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []

# (example, its AC lists written by the scenario: divider records, facade records, the keys of
# their pairs and contacts)
AC_LISTS = [
    ("two-rooms", "", 2, 6, {"1|1|1"}, {"1|4|1", "1|4|7"}),
    ("two-rooms", "-2-3", 2, 6, {"2|1|3"}, {"2|4|3"}),
    ("two-storeys", "", 2, 8, {"1|1|1"}, {"1|4|1", "1|4|7"}),
]


def check_ac_lists(out):
    for name, suffix, dividers, facades, pair_keys, contact_keys in AC_LISTS:
        exports = os.path.join(out, "exports", name)
        divs = json.load(open(exports + ".dividers" + suffix + ".json", encoding="utf-8"))
        facs = json.load(open(exports + ".facades" + suffix + ".json", encoding="utf-8"))
        if len(divs) != dividers or len(facs) != facades:
            failures.append(f"{name}{suffix}: {len(divs)} dividers and {len(facs)} facades")
        keys = {p["code"] for d in divs for p in d["pairs"]}
        lengths = [p["length"] for d in divs for p in d["pairs"]]
        contacts = {c["code"] for f in facs for s in f["stretches"] for c in s["contacts"]}
        if keys != pair_keys or contacts != contact_keys or any(length <= 0 for length in lengths):
            failures.append(f"{name}{suffix}: pair keys {keys}, contact keys {contacts}, lengths {lengths}")


# (example, storeys, sorted net areas of its rooms)
EXAMPLES = [
    ("one-room", ["L0"], [74.69]),
    ("two-rooms", ["L0"], [36.19, 36.19]),
    ("cross", ["L0"], [17.39] * 4),
    # room view mode 1 with the first option byte 0 and 1: the courtyard's unconditioned room
    # unchecked, then checked
    ("courtyard", ["L0", "mode1", "mode1_checked"], [21.09, 282.2]),
    ("two-storeys", ["L0", "L1"], [74.69, 74.69]),
    # the floor in two parts: the room's area is theirs
    ("one-room-parts", ["L0", "mode1", "mode2", "mode3", "3d"], [74.69]),
    # a room group over two storeys: the upper floor's part over the hall is open
    ("hall", ["L0", "L1", "3d"], [28.49, 30.8, 43.89]),
    # the walls drawn through their shells, the windows' openings cut out
    ("two-rooms-window", ["L0", "3d", "3d_openings"], [36.19, 36.19]),
    # two storeys, three rooms below and two above, windows on every facade and an entrance door
    ("house", ["L0", "L1", "3d"], [13.69, 13.69, 36.19, 36.19, 43.89]),
    # obstructions standing in the rooms: their footprints off the net areas
    ("obstacles", ["L0", "3d"], [72.34]),
    ("courtyard-obstacles", ["L0", "3d"], [20.09, 282.2]),
]


def check_obstacles(out):
    """The obstructions' prisms off the net volumes, the gross values one-room's and the
    courtyard's, the same after a save and reopen; with the catalogue whose structures fit every
    room, the courtyard's inner room reported for its advanced obstruction with a structure and
    the room around it not."""
    why = []
    names = {}
    for line in open(os.path.join(out, "drawings", "courtyard-obstacles.names.txt"), encoding="utf-8"):
        name, handle = line.split()
        names[name] = int(handle)
    expected = {
        "obstacles": [(72.34, 220.92, 85.49, 286.3915)],
        "obstacles_reopened": [(72.34, 220.92, 85.49, 286.3915)],
        "courtyard-obstacles": None,
    }
    for name, values in expected.items():
        rooms = json.load(open(os.path.join(out, "exports", name + ".rooms.json"), encoding="utf-8"))
        got = sorted((round(r["netArea"], 6), round(r["netVolume"], 6), round(r["grossArea"], 6),
                      round(r["grossVolume"], 6)) for r in rooms)
        if values is None:
            inner = [g for g in got if g[0] < 100]
            if [g[:2] for g in inner] != [(20.09, 61.27)]:
                why.append(f"{name}: the inner room's net area and volume {inner}")
        elif got != values:
            why.append(f"{name}: rooms {got}, expected {values}")
    notices = json.load(open(os.path.join(out, "exports", "courtyard-obstacles.errors.json"), encoding="utf-8"))
    marks = {(n["handle"], n["elementKind"], n["group"], n["notice"]) for n in notices}
    if (names["R2"], 8, 10, 26) not in marks:
        why.append(f"the inner room's notice is missing: {sorted(marks)}")
    if any(h == names["R1"] and k == 8 and n in (25, 26) for h, k, _, n in marks):
        why.append(f"the room around the courtyard is reported: {sorted(marks)}")
    return why



def cut_out_fraction(windows, openings):
    """How many window pixels the 3D picture shows, and the share of them that, with the windows'
    layer off, still shows the walls' blue face: an opening not cut out of the face."""
    width, _, channels, shown = read_png(windows)
    _, _, _, hidden = read_png(openings)
    glass = wall = 0
    for y, row in enumerate(shown):
        for x in range(width):
            r, g, b = row[x * channels:x * channels + 3]
            if r < 150 and g > 150 and b > 150:
                glass += 1
                hr, hg, hb = hidden[y][x * channels:x * channels + 3]
                wall += hb > 150 and hr < 80 and hg < 80
    return glass, wall / glass if glass else 1.0

def glass_and_door(picture):
    """The window panes (separate regions in the glass colour, 40 pixels or more) and the number
    of door pixels a 3D picture shows."""
    width, height, channels, rows = read_png(picture)
    glass, door = set(), 0
    for y, row in enumerate(rows):
        for x in range(width):
            r, g, b = row[x * channels:x * channels + 3]
            if r < 150 and g > 150 and b > 150:
                glass.add((x, y))
            door += 90 < r < 140 and 50 < g < 90 and b < 50
    panes = 0
    while glass:
        stack, size = [glass.pop()], 0
        while stack:
            x, y = stack.pop()
            size += 1
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in glass:
                    glass.remove(n)
                    stack.append(n)
        panes += size >= 40
    return panes, door


def check_house_3d(out):
    """The house from the south-west: the panes of both storeys' south and west windows (three
    each) and the entrance door, with more seen inside over the open top."""
    panes, door = glass_and_door(os.path.join(out, "pictures", "house_3d.png"))
    return [] if panes >= 6 and door >= 200 else [f"house 3D: {panes} window panes and {door} door pixels"]


def check_courtyard_modes(out):
    """Room view mode 1 fills a room whose structures pass the check. The conditioned room around
    the courtyard (a quarter down the picture) passes under both option bytes. While the first
    option byte is 0 the unconditioned room in the courtyard (the picture's centre) is not checked
    and is filled; with it 1 it is checked, and it fails with the catalogue's walls: not filled. The
    inner room's pixel is beside its label."""
    why = []
    for suffix, inner_filled in (("mode1", True), ("mode1_checked", False)):
        width, height, channels, rows = read_png(os.path.join(out, "pictures", f"courtyard_{suffix}.png"))
        # The inner room's label stands at the picture's centre: its pixel is a little to the left.
        for place, x, y, filled in (("inner", width // 2 - width // 16, height // 2, inner_filled),
                                    ("outer", width // 2, height // 4, True)):
            r, g, b = rows[y][x * channels:x * channels + 3]
            background = max(r, g, b) - min(r, g, b) < 8 and r < 80
            if background == filled:
                why.append(f"courtyard {suffix}: the {place} room's pixel {(r, g, b)} is {'not ' if filled else ''}filled")
    return why


def handle_of(log_id):
    """The decimal handle of a log id ("3E (62)" gives 62, "(null) (0)" 0)."""
    return int(log_id.rsplit("(", 1)[1].rstrip(")"))


def check_hall_log(out):
    """The hall's log: one fragment per room, its group and its zone, naming each other."""
    log = os.path.join(out, "exports", "hall_log.xml")
    lint = subprocess.run(["xmllint", "--noout", log], capture_output=True, text=True)
    if lint.returncode != 0:
        return [f"xmllint refuses the log: {lint.stderr}"]
    names = {}
    for line in open(os.path.join(out, "drawings", "hall.names.txt"), encoding="utf-8"):
        name, handle = line.split()
        names[name] = int(handle)
    if "<name>Studio &lt;A&amp;B&gt;</name>" not in open(log, encoding="utf-8").read():
        return ["the renamed room's name is not escaped in the log"]
    root = ET.parse(log).getroot()
    rooms = {handle_of(r.get("id")): r for r in root.iter("VhRoomObj")}
    groups = list(root.iter("VhRoomGroupObj"))
    zones = list(root.iter("VhZoneObj"))
    why = []
    if {h: r.findtext("name") for h, r in rooms.items()} != {names["R1"]: "Hall", names["R2"]: "Gallery",
                                                           names["R3"]: "Studio <A&B>"}:
        why.append(f"rooms {[(h, r.findtext('name')) for h, r in rooms.items()]}")
    if len(groups) != 1 or len(zones) != 1:
        return why + [f"{len(groups)} groups and {len(zones)} zones in the log"]
    group, zone = groups[0], zones[0]
    if handle_of(zone.get("id")) != names["Z1"] or zone.findtext("name") != "Ground":
        why.append(f"the zone {zone.get('id')} {zone.findtext('name')}")
    if sorted(handle_of(r.get("id")) for r in zone.iter("room")) != sorted(names[n] for n in ("R1", "R2", "R3")):
        why.append("the zone does not list its three rooms")
    # The members in group order: the gallery above first.
    if [handle_of(r.get("id")) for r in group.iter("room")] != [names["R2"], names["R1"]]:
        why.append("the group does not list the gallery and the hall")
    if handle_of(group.find("zone").get("id")) != names["Z1"] or group.findtext("number") != "6":
        why.append("the group's zone or number")
    for name in ("R1", "R2", "R3"):
        room = rooms.get(names[name])
        if room is None:
            continue
        in_group = names[name] != names["R3"]
        if handle_of(room.find("zone").get("id")) != names["Z1"]:
            why.append(f"{name} is not in the zone")
        if handle_of(room.find("group").get("id")) != (handle_of(group.get("id")) if in_group else 0):
            why.append(f"{name}'s group is {room.find('group').get('id')}")
    floors = [(f.get("idx"), f.get("locked")) for f in rooms.get(names["R2"], ET.Element("x")).iter("floor")]
    if floors != [("0", "1"), ("1", "0")]:
        why.append(f"the gallery's floor parts {floors}")
    return why


def check_hall_parts_dxf(out):
    """The hall's storeys as DXF: the gallery's two floor parts on the floors layer of the upper
    storey as open polylines whose last vertex repeats the first, covering its storey's axis
    rectangle (10 x 8 m) and split along the hall's outline; none on the lower storey."""
    folder = os.path.join(out, "exports", "hall-parts-dxf")
    found = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if found != ["L0.dxf", "L1.dxf"]:
        return [f"files {found}"]
    why = []
    for name, parts in (("L0.dxf", 0), ("L1.dxf", 2)):
        outlines = [e for e in ezdxf.readfile(os.path.join(folder, name)).modelspace()
                    if e.dxftype() == "LWPOLYLINE" and e.dxf.layer == "VhFloorsLayerName"]
        if len(outlines) != parts:
            why.append(f"{name}: {len(outlines)} floor part outlines, expected {parts}")
            continue
        area = 0.0
        for outline in outlines:
            points = [p[:2] for p in outline.get_points()]
            if outline.closed or points[0] != points[-1]:
                why.append(f"{name}: a part outline not closed by its first vertex repeated: {points}")
                continue
            area += abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:]))) / 2
        xs = sorted({round(p[0], 6) for e in outlines for p in e.get_points()})
        if parts and (abs(area - 80.0) > 1e-6 or 5.85 not in xs):
            why.append(f"{name}: part areas sum to {area}, x on {xs}")
    return why


with tempfile.TemporaryDirectory() as out:
    os.makedirs(os.path.join(out, "drawings"))
    for name, storeys, areas in EXAMPLES:
        failed = run_building_scenario(sample, host, examples, name, out)
        if failed:
            failures.append(failed)
            continue
        for storey in storeys:
            picture = os.path.join(out, "pictures", f"{name}_{storey}.png")
            if not os.path.exists(picture) or not os.path.getsize(picture):
                failures.append(f"{name}: no picture of {storey}")
                continue
            # Zoomed to the storey over the whole window: the walls reach across most of it,
            # centred (within a few pixels). The north arrow in the upper-right corner (35 pixels
            # in, 27 in radius) is the view's, not the storey's.
            box, width, height = ink_box(picture, threshold=100, ignore=(640 - 70, 0, 640, 70))
            if box is None:
                failures.append(f"{name}: the plan of {storey} is empty")
                continue
            x0, y0, x1, y1 = box
            if max((x1 - x0) / width, (y1 - y0) / height) < 0.6:
                failures.append(f"{name}: the plan of {storey} fills only {box} of {width} x {height}")
            if abs((x0 + x1) / 2 - width / 2) > 8 or abs((y0 + y1) / 2 - height / 2) > 8:
                failures.append(f"{name}: the plan of {storey} is not centred: {box} of {width} x {height}")
        if "3d_openings" in storeys:
            glass, wall = cut_out_fraction(os.path.join(out, "pictures", f"{name}_3d.png"),
                                           os.path.join(out, "pictures", f"{name}_3d_openings.png"))
            if glass < 300 or wall > 0.2:
                failures.append(f"{name}: {glass} window pixels, {wall:.0%} of them wall without the windows")
        rooms = json.load(open(os.path.join(out, "exports", name + ".rooms.json"), encoding="utf-8"))
        got = sorted(round(room["netArea"], 6) for room in rooms)
        if got != [round(a, 6) for a in areas]:
            failures.append(f"{name}: net areas {got}, expected {areas}")
        if any(room["netVolume"] <= 0 for room in rooms):
            failures.append(f"{name}: a room without volume {rooms}")
        dxf_folder = os.path.join(out, "exports", name + "-dxf")
        if os.path.isdir(dxf_folder):
            failures += [f"{name} DXF: {why}" for why in check_storey_dxf(
                dxf_folder, ["Ground floor.dxf", "First_Second.dxf"], {"VhWallsLayerName": "Walls"})]
        zones_file = os.path.join(out, "exports", name + ".zones.json")
        if os.path.exists(zones_file):
            # Each zone's sums are its rooms' (a locked floor part counts in no area); the added
            # zone has none.
            zones = json.load(open(zones_file, encoding="utf-8"))
            if [(z["number"], z["name"]) for z in zones] != [(1, "Ground"), (3, "Attic")]:
                failures.append(f"{name}: zones {zones}")
            elif abs(zones[0]["netArea"] - sum(areas)) > 1e-6 or zones[1]["netArea"] != 0:
                failures.append(f"{name}: zone areas {zones}, expected {sum(areas)} and 0")
        split = os.path.join(out, "exports", name + ".split.rooms.json")
        if os.path.exists(split):
            after = sorted(round(room["netArea"], 6) for room in json.load(open(split, encoding="utf-8")))
            if after != got:
                failures.append(f"{name}: net areas after the split {after}, before {got}")

    check_ac_lists(out)
    failures += check_courtyard_modes(out)
    failures += check_house_3d(out)
    failures += [f"obstacles: {why}" for why in check_obstacles(out)]
    failures += [f"hall log: {why}" for why in check_hall_log(out)]
    failures += [f"hall DXF: {why}" for why in check_hall_parts_dxf(out)]

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("level examples: plans written, room areas on the inner wall faces, AC lists, the hall's log and floor parts, "
      "the courtyard's unconditioned room checked only under the first option byte, the house's openings in 3D, "
      "the obstructions' footprints and prisms off the rooms")
