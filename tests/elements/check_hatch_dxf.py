"""Reads a DXF file with ezdxf and prints, one fact a line, what the element export tests
compare: for every model-space lightweight polyline "polyline LAYER CLOSED N" and for every
hatch "hatch LAYER PATTERN SOLID PATHS", where PATHS lists each boundary path's kind, followed by
the pattern angle in degrees for a pattern other than SOLID; for every circle "circle LAYER RADIUS"
and for every line "line LAYER"; last "audit_errors N", the errors ezdxf's audit finds.
Exit status 2 when the file does not load.
"""
import sys

import ezdxf


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:
        print("load_error", type(exc).__name__, exc)
        return 2
    for e in doc.modelspace():
        if e.dxftype() == "LWPOLYLINE":
            print("polyline", e.dxf.layer, int(e.closed), len(e))
        elif e.dxftype() == "HATCH":
            kinds = ",".join(type(p).__name__ for p in e.paths)
            fact = ["hatch", e.dxf.layer, e.dxf.pattern_name, int(e.dxf.solid_fill), kinds]
            if e.dxf.pattern_name != "SOLID":
                fact.append("%.1f" % e.dxf.pattern_angle)
            print(*fact)
        elif e.dxftype() == "CIRCLE":
            print("circle", e.dxf.layer, "%.2f" % e.dxf.radius)
        elif e.dxftype() == "LINE":
            print("line", e.dxf.layer)
    print("audit_errors", len(doc.audit().errors))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
