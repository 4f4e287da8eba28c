"""Reads a DXF file with ezdxf, audits it and prints its model-space dimensions, one fact a line:

    audit_errors N / error TEXT
    dim TYPE MEASUREMENT         ezdxf's type number (flags removed) and its measurement
    override NAME VALUE          the DIMTXT, DIMDEC, DIMPOST and DIMLFAC of its extended data
    block NAME TYPE N            entities of its geometry block by type
    block_text NAME TEXT         the texts of its geometry block (MTEXT without formatting)
Exit status 2 when the file does not even load.
"""
import sys
from collections import Counter

import ezdxf


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:
        print("load_error", type(exc).__name__, exc)
        return 2
    auditor = doc.audit()
    print("audit_errors", len(auditor.errors))
    for err in auditor.errors:
        print("error", err.message)
    for dim in doc.modelspace().query("DIMENSION"):
        print("dim", dim.dimtype, repr(round(dim.get_measurement(), 9)))
        attribs = dim.get_acad_dstyle(dim.get_dim_style())
        for name in ("dimtxt", "dimdec", "dimpost", "dimlfac"):
            if name in attribs:
                print("override", name, attribs[name])
        block = dim.get_geometry_block()
        if block is None:
            print("block_missing", dim.dxf.get("geometry", "-"))
            continue
        for kind, n in sorted(Counter(e.dxftype() for e in block).items()):
            print("block", block.name, kind, n)
        for e in block.query("MTEXT"):
            print("block_text", block.name, e.plain_text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
