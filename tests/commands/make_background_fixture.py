"""Writes with ezdxf a background drawing that tests its flattening (R2010), under the name given:
on layer "Plan" a line at z 5, a text at z 5, a 3D polyline rising from z 0 to 2, a two-turn
helix of radius 1 and turn height 1.5 about (20, 0, 1), and a circle standing upright (its
normal along X) that cannot be brought onto the plane; layer "Unused" holds nothing."""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2010")
    doc.layers.add("Plan")
    doc.layers.add("Unused")
    msp = doc.modelspace()
    plan = {"layer": "Plan"}
    msp.add_line((0, 0, 5), (10, 0, 5), dxfattribs=plan)
    msp.add_text("Living", dxfattribs={"layer": "Plan", "height": 0.3}).set_placement((2, 2, 5))
    msp.add_polyline3d([(0, 10, 0), (5, 10, 1), (5, 15, 2)], dxfattribs=plan)
    msp.add_helix(1, 1.5, 2, dxfattribs=plan).translate(20, 0, 1)
    msp.add_circle((0, 0, 0), radius=2, dxfattribs={"layer": "Plan", "extrusion": (1, 0, 0)})
    doc.saveas(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
