#!/usr/bin/env python3
"""Plays examples/commands/backgrounds.txt with vhhost and probes the pictures it takes inside the
entity and measure commands' waits: the drawing's preview with its red dimensions, the reference
band green at alpha 100 over the scan with its discs, the north symbol larger with the cursor
farther, and the measured area filled red at alpha 75 over the background."""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from png_pixels import read_png  # noqa: E402
from scenario_run import run_scenario  # noqa: E402


def count(path, colour, tolerance=3, skip_corner=False):
    width, height, channels, rows = read_png(path)
    n = 0
    for y in range(height):
        for x in range(width):
            # The view's own north arrow sits in the upper-right corner.
            if skip_corner and x > width - 70 and y < 70:
                continue
            px = rows[y][x * channels:x * channels + 3]
            n += all(abs(a - b) <= tolerance for a, b in zip(px, colour))
    return n


def blend(colour, alpha, under):
    return tuple(round(c * alpha / 255 + u * (255 - alpha) / 255) for c, u in zip(colour, under))


def main():
    host, scenario = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as out:
        done, log = run_scenario(host, scenario, out)
        if done.returncode != 0:
            print(f"the scenario failed:\n{done.stderr}\n{log[-3000:]}")
            return 1
        pictures = pathlib.Path(out, "pictures")
        background = (58, 58, 58)
        red = count(pictures / "background-commands_drawing_preview.png", (255, 0, 0))
        if red < 200:
            failures.append(f"the drawing's preview shows {red} pixels of its red dimensions")
        band = count(pictures / "background-commands_band.png", blend((0, 255, 0), 100, (235, 235, 235)))
        if band < 500:
            failures.append(f"the reference band shows {band} pixels of green at alpha 100 over the scan")
        discs = count(pictures / "background-commands_band.png", (0, 255, 0), tolerance=0)
        if discs < 50:
            failures.append(f"the band's outline and discs show {discs} pixels")
        near = count(pictures / "background-commands_north_near.png", (0, 255, 0), skip_corner=True)
        far = count(pictures / "background-commands_north_far.png", (0, 255, 0), skip_corner=True)
        if not (near > 100 and far > 2 * near):
            failures.append(f"the north symbol does not grow with the cursor: {near} then {far} pixels")
        fill = count(pictures / "background-commands_area.png", blend((255, 0, 0), 75, background))
        if fill < 1000:
            failures.append(f"the measured area shows {fill} pixels of red at alpha 75")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
