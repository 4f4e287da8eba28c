#!/usr/bin/env python3
"""Plays examples/commands/obstacles.txt with vhhost and probes the pictures it takes while the
entity command waits: the neighbouring building's outline filled in its layer's colour (orange
here) with the warm (blue) grips on its placed corners and the hot (magenta) grip where the next
corner goes, and the balcony's slab outlined in its layer's colour (sky blue) outside the north wall with
the dimension of its length one wall width beyond its outer edge. The plan view's scale comes
from the pixels vhhost notes for the scenario's mouse moves."""
import pathlib
import re
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from png_pixels import read_png  # noqa: E402
from scenario_run import run_scenario  # noqa: E402

ORANGE, SKY = (255, 128, 0), (0, 200, 255)
WARM, HOT = (0, 0, 255), (255, 0, 255)
NOTE = re.compile(r"note: \(([-\d.]+), ([-\d.]+)\) is pixel \((\d+), (\d+)\) of the plan view")


def picture(path):
    width, height, channels, rows = read_png(path)
    return lambda x, y: tuple(rows[y][x * channels:x * channels + 3]) if 0 <= x < width and 0 <= y < height else None


def pixel_map(text):
    """Drawing point -> pixel (square pixels, y up): the scale from the two notes farthest apart
    (the notes are whole pixels), the origin the mean over all of them."""
    notes = [(float(a), float(b), int(c), int(d)) for a, b, c, d in NOTE.findall(text)]
    far = max(((n, m) for n in notes for m in notes), key=lambda p: (p[0][0] - p[1][0]) ** 2 + (p[0][1] - p[1][1]) ** 2)
    (xa, ya, pa, qa), (xb, yb, pb, qb) = far
    scale = ((pb - pa) ** 2 + (qb - qa) ** 2) ** 0.5 / ((xb - xa) ** 2 + (yb - ya) ** 2) ** 0.5
    x0 = sum(p - scale * x for x, _, p, _ in notes) / len(notes)
    y0 = sum(q + scale * y for _, y, _, q in notes) / len(notes)
    return lambda x, y: (round(x0 + scale * x), round(y0 - scale * y)), scale


def near(at, point, colour, reach=2):
    px, py = point
    return any(at(px + dx, py + dy) == colour for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))


def main():
    host, scenario = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as out:
        done, log = run_scenario(host, scenario, out)
        if done.returncode != 0:
            print(f"the scenario failed:\n{done.stderr}\n{log[-3000:]}")
            return 1
        to_pixel, scale = pixel_map(done.stdout + log)
        pictures = pathlib.Path(out, "pictures")

        at = picture(pictures / "obstacles_building_preview.png")
        # Inside the three placed corners and the cursor's corner: the layer's colour.
        for x, y in ((16.5, 4), (15, 2), (18, 6)):
            if at(*to_pixel(x, y)) != ORANGE:
                failures.append(f"the building's preview at ({x}, {y}) is {at(*to_pixel(x, y))}, not {ORANGE}")
        for x, y in ((14, 1), (19, 1), (19, 7)):
            if not near(at, to_pixel(x, y), WARM):
                failures.append(f"no warm grip on the corner ({x}, {y})")
        if not near(at, to_pixel(14, 7), HOT):
            failures.append("no hot grip where the next corner goes")

        at = picture(pictures / "obstacles_balcony_preview.png")
        background = at(5, 5)
        # The slab's outline from x 4 to 8, between the wall's outer face (8.15) and 1.2 beyond it.
        for x, y in ((4, 8.75), (8, 8.75), (5, 9.35), (7, 9.35)):
            if not near(at, to_pixel(x, y), SKY, 1):
                failures.append(f"no outline of the balcony's slab at ({x}, {y})")
        if near(at, to_pixel(6, 7.5), SKY):
            failures.append("the balcony's slab lies inside the room")
        # The dimension line 0.3 beyond the slab's outer edge (9.35), beside its text (over the
        # middle): drawn there, the band toward the slab empty.
        columns = [x / 20.0 for x in list(range(84, 97)) + list(range(144, 157))]
        drawn = sum(1 for x in columns
                    if any(c not in (None, background) for c in (at(px, py + d) for px, py in [to_pixel(x, 9.65)]
                                                                 for d in (-1, 0, 1))))
        if drawn < len(columns) * 0.8:
            failures.append(f"the dimension line 0.3 outside the slab shows in {drawn} of {len(columns)} columns")
        if scale > 10 and any(at(*to_pixel(x, 9.5)) != background for x in (4.4, 7.6)):
            failures.append("the dimension touches the slab")
    if failures:
        print("\n".join(failures))
        return 1
    print("obstacle previews: filled outline with warm and hot grips, slab with its dimension outside")
    return 0


if __name__ == "__main__":
    sys.exit(main())
