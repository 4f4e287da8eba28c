"""Writes with ezdxf the background drawing the reader tests expect (R2010):

  layer "Plan" in RGB (10, 20, 30); on it two lines, a closed polyline with a bulge,
  a hatch with a polyline path and a hatch with an edge path (line, arc, line, line),
  a text "Fläche"; a block "Tag" with a circle and an attribute definition NAME,
  referenced once with the attribute value "Room 1"; an image with its definition, clipped
  by a rectangle; an old-style 2D polyline of three vertices, closed, with a bulge and a
  tapering width; a cubic spline of four control points in the plane z = 2.
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2010")
    doc.layers.add("Plan", true_color=ezdxf.rgb2int((10, 20, 30)))
    msp = doc.modelspace()
    attribs = {"layer": "Plan"}
    msp.add_line((0, 0), (10, 0), dxfattribs=attribs)
    msp.add_line((0.1, 0.2, 0.3), (1.0 / 3.0, 5, 0), dxfattribs=attribs)
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0), (4, 4), (0, 4)], format="xyseb", close=True, dxfattribs=attribs)
    solid = msp.add_hatch(color=3, dxfattribs=attribs)
    solid.paths.add_polyline_path([(0, 0), (4, 0), (4, 4), (0, 4)], is_closed=True)
    edges = msp.add_hatch(color=4)
    edges.set_pattern_fill("ANSI31", scale=0.5)
    path_ = edges.paths.add_edge_path()
    path_.add_line((0, 0), (2, 0))
    path_.add_arc((2, 1), radius=1, start_angle=-90, end_angle=90)
    path_.add_line((2, 2), (0, 2))
    path_.add_line((0, 2), (0, 0))
    msp.add_text("Fläche", dxfattribs={"height": 0.25, "layer": "Plan"}).set_placement((1, 1))
    block = doc.blocks.new(name="Tag")
    block.add_circle((0, 0), radius=0.5)
    block.add_attdef("NAME", (0.6, 0), dxfattribs={"height": 0.2})
    ref = msp.add_blockref("Tag", (20, 5))
    ref.add_auto_attribs({"NAME": "Room 1"})
    image_def = doc.add_image_def(filename="plan.png", size_in_pixel=(64, 32))
    image = msp.add_image(image_def, insert=(0, 10), size_in_units=(6.4, 3.2))
    image.set_boundary_path([(8, 4), (40, 20)])
    pline = msp.add_polyline2d([(0, 20, 0.5, 0.1, 1.0), (4, 20, 0, 0, 0), (4, 24, 0, 0, 0)], format="xyseb",
                               close=True, dxfattribs=attribs)
    msp.add_open_spline([(0, 30, 2), (1, 32, 2), (3, 32, 2), (4, 30, 2)], degree=3, dxfattribs=attribs)
    doc.saveas(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
