"""Reads a DXF file of legends with ezdxf, audits it and prints one fact a line:

    audit_errors N / error TEXT
    mleader STYLE CONTENT BLOCK     each model-space MULTILEADER: its style's name, content type
                                    and content block's name ("-" for none)
    mleader_attrib TEXT             the values of its block attributes
    mleader_text TEXT               its text content
    mleader_vertex X Y              the vertices of its leader lines, rounded to 1e-6
    mleader_virtual N               how many entities ezdxf renders it into
    table BLOCK                     each ACAD_TABLE: the block it references
    table_text TEXT                 the plain texts of that block's MTEXT entities
    tablestyle NAME                 the keys of ACAD_TABLESTYLE
    mleaderstyle NAME               the keys of ACAD_MLEADERSTYLE
Exit status 2 when the file does not even load.
"""
import sys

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
    msp = doc.modelspace()
    for e in msp:
        if e.dxftype() == "MULTILEADER":
            style = doc.entitydb.get(e.dxf.style_handle)
            style_name = "-"
            if style is not None:
                for key, value in doc.rootdict["ACAD_MLEADERSTYLE"].items():
                    if value is style:
                        style_name = key
            block = "-"
            if e.context.block is not None:
                record = doc.entitydb.get(e.context.block.block_record_handle)
                block = record.dxf.name if record is not None else "?"
            print("mleader", style_name, e.dxf.content_type, block)
            for attrib in e.block_attribs:
                print("mleader_attrib", attrib.text)
            if e.context.mtext is not None:
                print("mleader_text", e.context.mtext.default_content)
            for leader in e.context.leaders:
                for line in leader.lines:
                    for v in line.vertices:
                        print("mleader_vertex", round(v.x, 6), round(v.y, 6))
            print("mleader_virtual", len(list(e.virtual_entities())))
        elif e.dxftype() == "ACAD_TABLE":
            name = e.xtags.get_subclass("AcDbBlockReference").get_first_value(2, "*")
            print("table", name)
            for t in doc.blocks.get(name, []):
                if t.dxftype() == "MTEXT":
                    print("table_text", t.plain_text())
    for key in doc.rootdict["ACAD_TABLESTYLE"].keys():
        print("tablestyle", key)
    for key in doc.rootdict["ACAD_MLEADERSTYLE"].keys():
        print("mleaderstyle", key)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
