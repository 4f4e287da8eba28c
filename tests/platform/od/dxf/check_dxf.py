"""Reads a DXF file with ezdxf, audits it and prints what the tests compare, one fact a line:

    audit_errors N / audit_fixes N / error TEXT
    count TYPE N            entities of model space by type
    layer NAME COLOR RGB    RGB is -1 without a true colour
    block NAME N            entities of each non-layout block
    attrib TAG TEXT         attributes of the model-space block references
    text TEXT               texts of model space
    image FILE W H          model-space images: their definition's file and size in pixels
    line_start X Y Z        start points of model-space lines, as Python's shortest repr
    width I START END       vertices of model-space lightweight polylines that have a width
    paper TYPE N            entities of the active paper space by type
    viewport W H N          paper-space viewports: width, height, number
    image_clip N            model-space images: their clip boundary's vertex count
Exit status 2 when the file does not even load.
"""
import sys
from collections import Counter

import ezdxf


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # the message is what the test shows on failure
        print("load_error", type(exc).__name__, exc)
        return 2
    auditor = doc.audit()
    print("audit_errors", len(auditor.errors))
    print("audit_fixes", len(auditor.fixes))
    for err in auditor.errors:
        print("error", err.message)
    for fix in auditor.fixes:
        print("fix", fix.message)
    msp = doc.modelspace()
    for kind, n in sorted(Counter(e.dxftype() for e in msp).items()):
        print("count", kind, n)
    for layer in doc.layers:
        rgb = layer.dxf.get("true_color", -1)
        print("layer", layer.dxf.name, layer.dxf.color, rgb)
    for block in doc.blocks:
        if block.name.lower() in ("*model_space", "*paper_space"):
            continue
        print("block", block.name, len(block))
    for e in msp:
        if e.dxftype() == "INSERT":
            for a in e.attribs:
                print("attrib", a.dxf.tag, a.dxf.text)
        elif e.dxftype() == "TEXT":
            print("text", e.dxf.text)
        elif e.dxftype() == "IMAGE":
            image_def = e.image_def
            name = image_def.dxf.filename if image_def is not None else "-"
            size = e.dxf.image_size
            print("image", name, int(size[0]), int(size[1]))
            print("image_clip", len(e.boundary_path))
        elif e.dxftype() == "LINE":
            print("line_start", *(repr(v) for v in e.dxf.start))
        elif e.dxftype() == "LWPOLYLINE":
            for i, (_x, _y, start, end, _b) in enumerate(e.get_points("xyseb")):
                if start or end:
                    print("width", i, repr(start), repr(end))
    psp = doc.layouts.active_layout()
    for kind, n in sorted(Counter(e.dxftype() for e in psp).items()):
        print("paper", kind, n)
    for e in psp.query("VIEWPORT"):
        print("viewport", repr(e.dxf.width), repr(e.dxf.height), e.dxf.id)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
