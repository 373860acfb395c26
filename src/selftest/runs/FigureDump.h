#pragma once
// The round-trip run's view of a drawing: a line-oriented text dump that
// states, for every figure, its class, layer, fill state and the geometry
// that matters for its kind, with fixed number formats so that two dumps
// compare line by line; and a picture check that draws every figure of an
// imported file once through the device context and once through the
// antialiased renderer and lists the figures that left no ink.

#include <string>

class CCadView;
class CDC;
class CDraw;
class CFigure;
struct CVector;

// "%.4f" with '.' in any locale.
std::string FormatCoord(double value);
// "(x,y)" of FormatCoord; z and w are not printed.
std::string FormatPoint(const CVector& point);
// The figure's line (two blanks per depth in front), and for a block the
// lines of its children one level deeper. Lines end in "\n".
void DumpFigure(CFigure* figure, std::string& out, int depth);
// The title line, every figure's lines each followed by "  SAME_OBJECT_AS k"
// for every earlier position k (from 1) that lists the same object, then the
// "  LAYERS" line.
void DumpDrawing(CDraw* drawing, const std::string& title, std::string& out);
// Nothing for a drawing without figures. Otherwise draws every figure into a
// white capture once per renderer ("gdi": the device context, "d2d": the
// antialiased renderer), appends "  DRAWN <renderer> <inked>/<count>" with
// " blank: k:Class ..." for figures that left no ink in their box, and saves
// both pictures, cut to the figures, as folder/pic_<name, blanks as _>_gdi.png
// and _d2d.png.
void DrawEachFigure(CCadView& view, CDraw* drawing, CDC* dc, const std::string& folder,
                    const std::string& name, std::string& out);
