#!/usr/bin/env python3
"""Reads a DXF file with ezdxf, audits it and prints what the tests compare
as one JSON object: the audit's errors and fixes, the layers (name, colour,
flags), the blocks with their entities, and the entities of the model space
(type, layer, colour, visibility and coordinates; a TEXT's alignment and
second point, an INSERT's grid and attributes, a 3DFACE's four corners).

Usage: dxf_check.py FILE. Exit status 0 when the file was read (the audit's
findings are in the output), 2 when ezdxf cannot read it, 3 without ezdxf.
"""
import json
import sys

try:
    import ezdxf
except ImportError:
    print(json.dumps({"error": "ezdxf is not installed"}))
    sys.exit(3)


def point(p):
    return [float(p[0]), float(p[1]), float(p[2]) if len(p) > 2 else 0.0]


def entity(e):
    kind = e.dxftype()
    out = {"type": kind, "layer": e.dxf.layer, "handle": e.dxf.handle, "color": int(e.dxf.get("color", 256)),
           "invisible": int(e.dxf.get("invisible", 0))}
    if kind == "LINE":
        out["start"] = point(e.dxf.start)
        out["end"] = point(e.dxf.end)
    elif kind == "LWPOLYLINE":
        out["points"] = [[float(x), float(y)] for x, y in e.get_points("xy")]
        out["closed"] = bool(e.closed)
    elif kind == "POLYLINE":
        out["points"] = [[float(v.dxf.location[0]), float(v.dxf.location[1])] for v in e.vertices]
        out["closed"] = bool(e.is_closed)
        out["mode"] = e.get_mode()
    elif kind == "CIRCLE":
        out["center"] = point(e.dxf.center)
        out["radius"] = float(e.dxf.radius)
    elif kind == "ARC":
        out["center"] = point(e.dxf.center)
        out["radius"] = float(e.dxf.radius)
        out["start_angle"] = float(e.dxf.start_angle)
        out["end_angle"] = float(e.dxf.end_angle)
    elif kind == "SPLINE":
        out["degree"] = int(e.dxf.degree)
        out["control_points"] = [point(p) for p in e.control_points]
        out["knots"] = [float(k) for k in e.knots]
        out["weights"] = [float(w) for w in e.weights]
        out["rational"] = bool(e.dxf.flags & 4)
    elif kind == "TEXT":
        out["text"] = e.dxf.text
        out["insert"] = point(e.dxf.insert)
        out["height"] = float(e.dxf.height)
        out["rotation"] = float(e.dxf.rotation)
        out["style"] = e.dxf.style
        out["halign"] = int(e.dxf.get("halign", 0))
        out["valign"] = int(e.dxf.get("valign", 0))
        out["align_point"] = point(e.dxf.get("align_point", e.dxf.insert))
    elif kind == "MTEXT":
        out["text"] = e.text
        out["insert"] = point(e.dxf.insert)
        out["height"] = float(e.dxf.char_height)
        out["rotation"] = float(e.dxf.get("rotation", 0.0))
        out["style"] = e.dxf.style
        out["attachment"] = int(e.dxf.attachment_point)
    elif kind == "3DFACE":
        out["corners"] = [point(e.dxf.get(name)) for name in ("vtx0", "vtx1", "vtx2", "vtx3")]
    elif kind == "INSERT":
        out["name"] = e.dxf.name
        out["insert"] = point(e.dxf.insert)
        out["columns"] = int(e.dxf.get("column_count", 1))
        out["rows"] = int(e.dxf.get("row_count", 1))
        out["attribs"] = [{"tag": a.dxf.tag, "text": a.dxf.text, "insert": point(a.dxf.insert)} for a in e.attribs]
    return out


def main():
    if len(sys.argv) != 2:
        print("usage: dxf_check.py FILE", file=sys.stderr)
        return 64
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except Exception as e:  # noqa: BLE001 - any failure to read is the answer
        print(json.dumps({"error": "%s: %s" % (type(e).__name__, e)}))
        return 2
    auditor = doc.audit()
    result = {
        "version": doc.dxfversion,
        "errors": [str(err.message) for err in auditor.errors],
        "fixes": [str(fix.message) for fix in auditor.fixes],
        # ezdxf adds the layer "Defpoints" to every document it reads.
        "layers": [
            {"name": layer.dxf.name, "color": int(layer.dxf.color), "flags": int(layer.dxf.flags)}
            for layer in doc.layers
            if layer.dxf.name != "Defpoints"
        ],
        "styles": [style.dxf.name for style in doc.styles],
        "blocks": [
            {"name": block.name, "entities": [entity(e) for e in block]}
            for block in doc.blocks
            if not block.name.lower().startswith(("*model_space", "*paper_space"))
        ],
        "entities": [entity(e) for e in doc.modelspace()],
    }
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
