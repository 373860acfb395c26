#!/usr/bin/env python3
"""Writes the DXF files the import tests read, as another program writes
them: one file per DXF version ezdxf writes, each holding every kind the
reader takes, layer and block colours, every TEXT alignment, old-style
polylines, degree-2 splines, a block inserted before its definition, an
insert with attributes, arrays (one with attributes), numbers no float holds
(a radius, arc angles, a text's turn), 3DFACEs of three and four corners
in a row on one layer and one of its own colour, and kinds the reader skips.

Usage: dxf_fixtures.py FOLDER. Writes FOLDER/<version>.dxf (R12.dxf ...).
"""
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def write(version, path):
    doc = ezdxf.new(version)
    doc.layers.add("Red", color=1)
    doc.layers.add("Blue", color=5)
    msp = doc.modelspace()

    # "Outer" inserts "Inner", whose definition comes after it.
    outer = doc.blocks.new("Outer", base_point=(0, 0))
    outer.add_blockref("Inner", (2, 0))
    inner = doc.blocks.new("Inner", base_point=(0, 0))
    inner.add_line((0, 0), (1, 0))
    inner.add_circle((0, 0), 0.5, dxfattribs={"color": 0})  # by block
    tag = doc.blocks.new("Tag", base_point=(0, 0))
    tag.add_line((0, 0), (0, 1))
    tag.add_attdef("NUM", (0.5, 0.5))
    if version != "R12":
        tag.add_lwpolyline([(0, 0), (1, 0), (1, 1)])

    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "Red"})
    msp.add_line((1, 1), (2, 3), dxfattribs={"layer": "Blue", "color": 3})
    msp.add_circle((20, 20), 4.5, dxfattribs={"layer": "Blue"})
    msp.add_arc((40, 0), 10, 0, 90)
    msp.add_polyline2d([(0, 30), (10, 30), (10, 40)], close=True, dxfattribs={"layer": "Red"})
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1)])
    msp.add_point((5, 5))
    msp.add_3dface([(0, 100, 0), (10, 100, 0), (10, 110, 5)])
    msp.add_3dface([(20, 100, 0), (30, 100, 0), (30, 110, 1), (20, 110, 2)])
    msp.add_3dface([(40, 100, 0), (50, 100, 0), (45, 108, 3)], dxfattribs={"layer": "Red", "color": 3})
    if version != "R12":
        msp.add_lwpolyline([(50, 50), (60, 55), (70, 50)])
        msp.add_open_spline([(0, 60), (10, 70), (20, 60), (30, 70)], degree=3)
        msp.add_open_spline([(0, 80), (10, 90), (20, 80), (30, 90)], degree=2)
        msp.add_mtext("Note", dxfattribs={"insert": (80, 80), "char_height": 2.5})
    for k, align in enumerate(TextEntityAlignment):
        text = msp.add_text("T" + str(k), dxfattribs={"height": 2.0})
        if align in (TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT):
            text.set_placement((100, 10 * k), (110, 10 * k), align=align)
        else:
            text.set_placement((100, 10 * k), align=align)
    msp.add_blockref("Outer", (200, 0))
    msp.add_blockref("Inner", (200, 20), dxfattribs={"color": 1})
    msp.add_blockref("Tag", (200, 40)).add_attrib("NUM", "42", (200.5, 40.5))
    msp.add_blockref("Inner", (300, 0), dxfattribs={"column_count": 3, "row_count": 2, "column_spacing": 10,
                                                    "row_spacing": 10})
    msp.add_blockref("Tag", (400, 0), dxfattribs={"column_count": 2, "row_count": 2, "column_spacing": 5,
                                                  "row_spacing": 8}).add_attrib("NUM", "7", (400.5, 0.5))
    msp.add_circle((60, 20), 1 / 3)
    msp.add_arc((60, 40), 2 / 3, 10 / 3, 200 / 3)
    msp.add_text("Turned", dxfattribs={"height": 1.5, "rotation": 100 / 3, "insert": (120, 50)})
    doc.saveas(path)


def main():
    if len(sys.argv) != 2:
        print("usage: dxf_fixtures.py FOLDER", file=sys.stderr)
        return 64
    for version in VERSIONS:
        write(version, "%s/%s.dxf" % (sys.argv[1], version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
