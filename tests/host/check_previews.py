#!/usr/bin/env python3
"""Plays examples/commands/previews.txt with vhhost and probes the pictures it takes while the
entity command waits: the wall's box in the walls layer's colour (green here), the dimension
text 10 pixels high at zoom 1 and after zooming in eight times, the opening that does not fit in
red, and the room's region in its layer's colour (magenta) over the background at alpha 125."""
import os
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from png_pixels import read_png  # noqa: E402
from scenario_run import run_scenario  # noqa: E402


def pixels(path):
    width, height, channels, rows = read_png(path)
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def count(path, colour, tolerance=0):
    width, height, at = pixels(path)
    return sum(all(abs(a - b) <= tolerance for a, b in zip(at(x, y), colour))
               for y in range(height) for x in range(width))


def text_height(path, columns):
    """Rows of the topmost run of near-white rows within the columns: the dimension's text."""
    width, height, at = pixels(path)
    white = [any(min(at(x, y)) > 180 for x in range(*columns)) for y in range(height)]
    top = white.index(True) if True in white else None
    if top is None:
        return 0
    bottom = top
    while bottom + 1 < height and white[bottom + 1]:
        bottom += 1
    return bottom - top + 1


def main():
    host, scenario = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as out:
        done, log = run_scenario(host, scenario, out)
        if done.returncode != 0:
            print(f"the scenario failed:\n{done.stderr}\n{log[-3000:]}")
            return 1
        pictures = pathlib.Path(out, "pictures")
        green = count(pictures / "previews_wall_zoom1.png", (0, 255, 0))
        if green < 200:
            failures.append(f"the wall's preview shows {green} pixels of the walls layer's colour")
        # The dimension's text over the middle of the 5 m wall, away from its end ticks.
        for name in ("previews_wall_zoom1.png", "previews_wall_zoom8.png"):
            h = text_height(pictures / name, (260, 340))
            if not 8 <= h <= 13:
                failures.append(f"{name}: the dimension text is {h} pixels high, not about 10")
        red = count(pictures / "previews_opening.png", (255, 0, 0), tolerance=10)
        if red < 100:
            failures.append(f"the opening that does not fit shows {red} red pixels")
        # Magenta at alpha 125 over the background of 60, 60, 60: about 156, 31, 156.
        width, height, at = pixels(pictures / "previews_room.png")
        # Beside the middle, off the arms of the view's cursor that marks the pointed point.
        r, g, b = at(width // 2 + 25, height // 2 + 25)
        want = (round(255 * 125 / 255 + 60 * 130 / 255), round(60 * 130 / 255), round(255 * 125 / 255 + 60 * 130 / 255))
        if any(abs(a - w) > 6 for a, w in zip((r, g, b), want)):
            failures.append(f"the room's region is {(r, g, b)} beside the middle, not about {want}")
    if failures:
        print("\n".join(failures))
        return 1
    print("previews: layer colour, 10-pixel text at two zooms, red opening, region at alpha 125")
    return 0


if __name__ == "__main__":
    sys.exit(main())
