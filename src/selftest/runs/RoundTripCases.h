#pragma once
// The drawings the round-trip run sends through SVG, PDF and DXF: sixteen
// small cases, each one kind of figure or one property (a move, blocks,
// layers), and the richer showcase written once as svg_all.svg and
// pdf_all.pdf. The reference-file generator uses the same block, hexagon and
// text builders.

#include <functional>
#include <memory>
#include <vector>

#include "geometry/CVector.h"
#include "platform/gdi/gdi_types.h"

class CDC;
class CDraw;
class CFigure;
class CLibS;
class CLine;

struct RtCase {
    const char* name;
    // Adds the case's figures to the drawing, which the run emptied first
    // (the current layer is "Normal").
    std::function<void(CDraw*, CDC*)> build;
};

// A new list of the sixteen cases, in run order.
std::vector<RtCase> RoundTripCases();
// The showcase drawing, built into an emptied drawing.
void BuildShowcase(CDraw* drawing, CDC* dc);

// A block named "BOX" of four two-point lines around the square with the
// corners low and high (in drawing order: bottom, right, top, left), and,
// when one is given, a copy of fifth after them; refreshed.
std::unique_ptr<CLibS> MakeBoxBlock(CVector low, CVector high, const CFigure* fifth = nullptr);
// The filled hexagon of radius 40 about the centre in the colour, without
// outline.
std::unique_ptr<CLine> MakeHexagon(double cx, double cy, COLORREF colour);
// A text made as the cases make theirs: "Arial", attachment 7 (lower left
// at the point).
void AddCaseText(CDraw* drawing, CDC* dc, CVector at, const char* text, float height, float angle = 0);
