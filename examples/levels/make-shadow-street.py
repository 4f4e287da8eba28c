#!/usr/bin/env python3
"""Writes shadow-street.txt beside this script: the bench's street of the shadow calculation. A
building of one room, its walls round (0, 0)-(50, 10), with 50 windows 0.8 wide on each long wall
(x = 0.5, 1.5, ..., 49.5); 12 m in front of each long facade a row of 50 neighbouring buildings
0.8 wide and 6 deep (heights 6 to 15), and behind them a row of 50 trees (radius 1.5, heights 5
to 12, present from April to October: months 3 to 9). Run it again after changing it:
    python3 examples/levels/make-shadow-street.py"""

import pathlib

LENGTH, DEPTH, COUNT = 50.0, 10.0, 50
GAP, BUILDING_DEPTH, BUILDING_WIDTH = 12.0, 6.0, 0.8
TREE_RADIUS, TREE_MONTHS = 1.5, sum(1 << m for m in range(3, 10))


def number(value):
    return f"{value:g}"


def street():
    lines = [
        "# The shadow bench's street, written by make-shadow-street.py (do not edit by hand): one",
        "# room in walls round (0, 0)-(50, 10), 50 windows on each long wall, and in front of each",
        "# long facade a row of 50 neighbouring buildings 12 m away with a row of 50 trees behind.",
        "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 1 ceiling-structure 1",
        f"wall W1 0 0 {number(LENGTH)} 0 structure 1",
        f"wall W2 {number(LENGTH)} 0 {number(LENGTH)} {number(DEPTH)} structure 1",
        f"wall W3 {number(LENGTH)} {number(DEPTH)} 0 {number(DEPTH)} structure 1",
        f"wall W4 0 {number(DEPTH)} 0 0 structure 1",
    ]
    xs = [0.5 + i for i in range(COUNT)]
    for i, x in enumerate(xs, 1):
        lines.append(f"window S{i:02d} {number(x)} 0 W1 structure 1 width 0.8 height 1.2 bottom 0.9 own-size 1")
        lines.append(f"window N{i:02d} {number(x)} {number(DEPTH)} W3 structure 1 width 0.8 height 1.2 bottom 0.9 "
                     "own-size 1")
    lines.append(f"room R1 {number(LENGTH / 2)} {number(DEPTH / 2)}")
    half = BUILDING_WIDTH / 2
    for side, face, out in (("S", -0.15, -1.0), ("N", DEPTH + 0.15, 1.0)):
        near = face + out * GAP
        far = near + out * BUILDING_DEPTH
        tree = far + out * (TREE_RADIUS + 1.0)
        for i, x in enumerate(xs, 1):
            height = 6 + (i - 1) % 10
            corners = [(x - half, near), (x + half, near), (x + half, far), (x - half, far)]
            points = " ".join(f"{number(px)} {number(py)}" for px, py in corners)
            lines.append(f"neighbour B{side}{i:02d} {points} height {height}")
        for i, x in enumerate(xs, 1):
            height = 5 + (i - 1) % 8
            lines.append(f"tree T{side}{i:02d} {number(x)} {number(tree)} radius {number(TREE_RADIUS)} "
                         f"height {height} months {TREE_MONTHS}")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    target = pathlib.Path(__file__).resolve().parent / "shadow-street.txt"
    target.write_text(street(), encoding="utf-8")
    print(f"make-shadow-street: {target}")
