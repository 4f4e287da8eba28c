"""Writes with ezdxf a drawing with a two-line angular, a linear and a radius dimension, each
rendered into its geometry block (R2010)."""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    msp.add_angular_dim_2l(base=(3, 3), line1=((0, 0), (5, 0)), line2=((0, 0), (3, 4)),
                           dxfattribs={"layer": "Dims"}).render()
    msp.add_linear_dim(base=(0, -2), p1=(0, 0), p2=(4, 0), dxfattribs={"layer": "Dims"}).render()
    msp.add_radius_dim(center=(10, 0), radius=2, angle=45, dxfattribs={"layer": "Dims"}).render()
    doc.saveas(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
