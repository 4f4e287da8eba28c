#!/usr/bin/env python3
"""Plays the wall split, crossing split and linking examples of examples/commands with vhhost and
probes the pictures taken while the command waits: the red cut line across the north wall 0.2
longer than the wall is wide, the red cross and circle at the crossing of the two inner walls,
and the link candidate below in green, blue under the cursor, red once chosen."""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from png_pixels import read_png  # noqa: E402
from scenario_run import run_scenario  # noqa: E402

RED = (255, 0, 0)
BLUE = (0, 0, 255)


def pixels(path):
    width, height, channels, rows = read_png(path)
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def matching(path, colour, tolerance):
    width, height, at = pixels(path)
    return [(x, y) for y in range(height) for x in range(width)
            if all(abs(a - b) <= tolerance for a, b in zip(at(x, y), colour))]


def dominant(rgb):
    """The channel standing out of a blended colour: 'r', 'g', 'b' or None."""
    r, g, b = rgb
    top = max(r, g, b)
    if top - sorted(rgb)[1] < 40:
        return None
    return "rgb"[(r, g, b).index(top)]


def main():
    host, examples = sys.argv[1], pathlib.Path(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as out:
        for name in ("wall-split", "cross", "two-storeys"):
            done, log = run_scenario(host, str(examples / (name + ".txt")), out)
            if done.returncode != 0:
                print(f"{name} failed:\n{done.stderr}\n{log[-3000:]}")
                return 1
        pictures = pathlib.Path(out, "pictures")
        # The cut line: the longest vertical run of red across the north wall.
        red = matching(pictures / "wall-split_cut.png", RED, 40)
        if not red:
            failures.append("the wall split shows no red cut line")
        else:
            # The scale: the walls' outer faces across the middle row (the north arrow stands
            # above it), 10.3 m apart.
            width, height, at = pixels(pictures / "wall-split_cut.png")
            ink = [x for x in range(width) if at(x, height // 2) != at(0, height // 2)]
            per_metre = (max(ink) - min(ink) + 1) / 10.3
            column = max(set(x for x, _ in red), key=lambda c: sum(1 for x, _ in red if x == c))
            rows = [y for x, y in red if x == column]
            length = (max(rows) - min(rows) + 1) / per_metre
            if abs(length - 0.5) > 0.08:
                failures.append(f"the cut line is {length:.3f} long across a wall 0.3 wide, not 0.5")
        cross = matching(pictures / "cross_split_preview.png", RED, 40)
        if len(cross) < 20:
            failures.append(f"the crossing shows {len(cross)} red pixels of its cross and circle")
        for picture, wanted, what in (("two-storeys_offered.png", "g", "the offered candidate"),
                                      ("two-storeys_link.png", "b", "the candidate under the cursor"),
                                      ("two-storeys_chosen.png", "r", "the chosen candidate")):
            width, height, at = pixels(pictures / picture)
            probe = at(width // 2 + 60, height // 2 + 40)
            if dominant(probe) != wanted:
                failures.append(f"{what} is {probe}, not {dict(g='green', b='blue', r='red')[wanted]}")
    if failures:
        print("\n".join(failures))
        return 1
    print("split and link previews: cut line 0.5 across a 0.3 wall, crossing marked, candidate green, blue, then red")
    return 0


if __name__ == "__main__":
    sys.exit(main())
