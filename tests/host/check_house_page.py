#!/usr/bin/env python3
"""scripts/house-page writes the house's page only from the engine's files of the same run: a
folder that lacks one of them, or holds a store without rows, ends it with exit 1 and names the
file; nothing is written then.

usage: check_house_page.py HOUSE_PAGE"""
import os
import sqlite3
import subprocess
import sys
import tempfile

page = sys.argv[1]
failures = []


def run(folder):
    return subprocess.run([sys.executable, page, folder], capture_output=True, text=True)


with tempfile.TemporaryDirectory() as folder:
    # Nothing there: the first missing file is named.
    result = run(folder)
    if result.returncode != 1 or "house.building.json" not in result.stderr:
        failures.append(f"empty folder: exit {result.returncode}, {result.stderr.strip()!r}")
    # Every file but a store whose tables hold no row.
    os.makedirs(os.path.join(folder, "exports"))
    os.makedirs(os.path.join(folder, "drawings"))
    os.makedirs(os.path.join(folder, "pictures"))
    for rel, text in [("exports/house.building.json", '{"rooms": []}'), ("exports/house.levels.json", "[]"),
                      ("exports/house.zones.json", "[]"), ("drawings/house.names.txt", "W1 50\n")]:
        with open(os.path.join(folder, rel), "w") as f:
            f.write(text)
    for rel in ("house_3d_south_west", "house_3d_north_east", "house_L0", "house_L1"):
        with open(os.path.join(folder, "pictures", rel + ".png"), "wb") as f:
            f.write(b"\x89PNG")
    db = sqlite3.connect(os.path.join(folder, "drawings", "VhShadows.db"))
    db.executescript("CREATE TABLE ShadowSettings (AzimuthMinValue int, AzimuthMaxValue int, AzimuthStep int);"
                     "INSERT INTO ShadowSettings VALUES (-75, 75, 15);"
                     "CREATE TABLE ShadowData (ID long, SubID int, EntityType smallint, ObservationDirection real);"
                     "CREATE TABLE BlockageAnglesByExternalSource (ID long, SubID int, Month smallint, Azimuth int,"
                     " Elevation real);")
    db.close()
    result = run(folder)
    if result.returncode != 1 or "VhShadows.db" not in result.stderr:
        failures.append(f"store without rows: exit {result.returncode}, {result.stderr.strip()!r}")
    if os.path.exists(os.path.join(folder, "index.html")):
        failures.append("a page was written from files that fail")

if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
print("house page: missing and empty inputs refused")
