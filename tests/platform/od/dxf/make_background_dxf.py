"""Writes with ezdxf a background drawing as a storey's plan may come (R2010), under the name given:

  layer "Plan" (used) and "Unused", text style "Notes" (used) and "Spare"; on "Plan" two lines
  at z 5, a text at z 5 in style "Notes", a 3D polyline rising from z 0 to 2, a two-turn helix
  of radius 1 and turn height 1.5 about (20, 0, 1); a block "Inner" with a line at z 2, a block
  "Outer" with an insert of "Inner" at z 1 and a circle, and one insert of "Outer" at (30, 0, 4).
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2010")
    doc.layers.add("Plan")
    doc.layers.add("Unused")
    doc.styles.add("Notes", font="DejaVuSans.ttf")
    doc.styles.add("Spare", font="DejaVuSans.ttf")
    msp = doc.modelspace()
    plan = {"layer": "Plan"}
    msp.add_line((0, 0, 5), (10, 0, 5), dxfattribs=plan)
    msp.add_line((10, 0, 5), (10, 8, 5), dxfattribs=plan)
    msp.add_text("Wohnen", dxfattribs={"layer": "Plan", "style": "Notes", "height": 0.3}).set_placement((2, 2, 5))
    msp.add_polyline3d([(0, 10, 0), (5, 10, 1), (5, 15, 2)], dxfattribs=plan)
    msp.add_helix(1, 1.5, 2, dxfattribs={"layer": "Plan"}).translate(20, 0, 1)
    inner = doc.blocks.new(name="Inner")
    inner.add_line((0, 0, 2), (1, 0, 2))
    outer = doc.blocks.new(name="Outer")
    outer.add_blockref("Inner", (0, 0, 1))
    outer.add_circle((0, 0), radius=0.5)
    msp.add_blockref("Outer", (30, 0, 4), dxfattribs=plan)
    doc.saveas(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
