/*
 * Builds drawings in code, so the round-trip run needs no input file for them. The case list pairs
 * a name with a capture-free lambda that adds figures to whatever drawing it is given. The plain
 * and the moved variant of an arc, circle or spline go through one shared helper, so they start
 * from identical geometry and differ just by the move. The block, hexagon and text builders serve
 * both the cases and the showcase. Nothing here empties a drawing: the caller must do that before
 * each build.
 */
#include "selftest/runs/RoundTripCases.h"

#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"

#include <cmath>

namespace {

// The cases' move: the drawing's last figure by (100, 50).
void MoveLast(CDraw* drawing) {
    // Without this return an empty drawing would ask for figure -1.
    if (drawing->GetFigureCount() == 0) return;
    drawing->GetFigure(drawing->GetFigureCount() - 1)->Move(CVector(100, 50, 0, 0));
}

// The arc and the moved arc cases both call this; changing a number here changes both.
void AddArc(CDraw* drawing) {
    drawing->CreateArcByAngles(CVector(50, 50, 0), 40, 30, 120);
}
void AddCircle(CDraw* drawing) {
    drawing->CreateCircle(CVector(30, 40, 0), 25);
}
void AddSpline(CDraw* drawing, CDC* dc) {
    drawing->CreateSpline({CVector(0, 0, 0), CVector(30, 60, 0), CVector(70, -20, 0), CVector(100, 40, 0),
                           CVector(130, 60, 0), CVector(160, -10, 0), CVector(190, 30, 0)},
                          false, dc);
}

// The unique_ptr gives up the block here, so the caller must not use it afterwards.
void AddBlock(CDraw* drawing, std::unique_ptr<CLibS> block) {
    drawing->AddFigure(block.release());
}

} // namespace

std::unique_ptr<CLibS> MakeBoxBlock(CVector low, CVector high, const CFigure* fifth) {
    auto block = std::make_unique<CLibS>("BOX");
    const CVector corners[4] = {CVector(low.x, low.y, 0), CVector(high.x, low.y, 0),
                                CVector(high.x, high.y, 0), CVector(low.x, high.y, 0)};
    // The modulo closes the ring: k = 3 joins corner 3 to corner 0. Each side is a local that dies
    // at the end of its pass, so the block has to hold its own copy.
    for (int k = 0; k < 4; ++k) {
        const CLine side(corners[k], corners[(k + 1) % 4]);
        block->AddChild(&side);
    }
    // The caller keeps ownership of the fifth figure and may destroy it once this function
    // returns.
    if (fifth) block->AddChild(fifth);
    block->Refresh();
    return block;
}

// The vertices lie 60 degrees apart, starting to the right of the centre. For centre (50, 50) the
// first is (90, 50) and the fourth about (10, 50). The ring holds six points; the first is not
// repeated at the end. The colour is a COLORREF, blue in the high byte: 0x2828C8 is red 200, green
// 40, blue 40.
std::unique_ptr<CLine> MakeHexagon(double cx, double cy, COLORREF colour) {
    const double p = 3.14159265;
    std::vector<CVector> ring;
    for (int i = 0; i < 6; ++i)
        ring.emplace_back(cx + 40 * std::cos(i * p / 3), cy + 40 * std::sin(i * p / 3), 0);
    auto hexagon = std::make_unique<CLine>();
    BuildMeshFromPolylines(*hexagon, {ring}, colour);
    return hexagon;
}

void AddCaseText(CDraw* drawing, CDC* dc, CVector at, const char* text, float height, float angle) {
    drawing->CreateText(dc, at, text, height, "Arial", angle, 7);
}

// RoundTripRun.cpp puts each name into its output file names and CASE lines, so names must stay
// unique, or a later case would overwrite the files of an earlier one.
std::vector<RtCase> RoundTripCases() {
    return {
        {"line",
         [](CDraw* d, CDC*) {
             d->CreatePolyline({CVector(10, 20, 0), CVector(110, 70, 0)});
         }},
        {"polyline",
         [](CDraw* d, CDC*) {
             d->CreatePolyline(
                 {CVector(0, 0, 0), CVector(100, 0, 0), CVector(100, 50, 0), CVector(40, 80, 0)});
         }},
        {"rectangle", [](CDraw* d, CDC*) { d->CreateRectangle(CVector(0, 0, 0), CVector(100, 60, 0)); }},
        {"arc", [](CDraw* d, CDC*) { AddArc(d); }},
        {"circle", [](CDraw* d, CDC*) { AddCircle(d); }},
        {"spline", [](CDraw* d, CDC* dc) { AddSpline(d, dc); }},
        {"text", [](CDraw* d, CDC* dc) { AddCaseText(d, dc, CVector(10, 10, 0), "Hello", 5); }},
        {"block",
         [](CDraw* d, CDC*) {
             // The circle has to outlive the MakeBoxBlock call, which takes a bare pointer to it.
             const std::unique_ptr<CCercle> circle = CCercle::FromCentreRadius(CVector(10, 10, 0), 5);
             AddBlock(d, MakeBoxBlock(CVector(0, 0, 0), CVector(20, 20, 0), circle.get()));
         }},
        {"polygon", [](CDraw* d, CDC*) { d->AddFigure(MakeHexagon(50, 50, 0x2828C8).release()); }},
        {"multiline text",
         [](CDraw* d, CDC* dc) { AddCaseText(d, dc, CVector(10, 10, 0), "Line one\r\nLine two", 4); }},
        {"moved circle",
         [](CDraw* d, CDC*) {
             AddCircle(d);
             MoveLast(d);
         }},
        {"moved arc",
         [](CDraw* d, CDC*) {
             AddArc(d);
             MoveLast(d);
         }},
        {"moved spline",
         [](CDraw* d, CDC* dc) {
             AddSpline(d, dc);
             MoveLast(d);
         }},
        {"moved text",
         [](CDraw* d, CDC* dc) {
             AddCaseText(d, dc, CVector(10, 10, 0), "Moved", 5);
             MoveLast(d);
         }},
        {"two blocks",
         [](CDraw* d, CDC*) {
             AddBlock(d, MakeBoxBlock(CVector(0, 0, 0), CVector(20, 20, 0)));
             std::unique_ptr<CLibS> moved = MakeBoxBlock(CVector(0, 0, 0), CVector(20, 20, 0));
             // This block is moved before it joins the drawing, not after as in MoveLast. Its
             // corners go from (0, 0) and (20, 20) to (100, 50) and (120, 70).
             moved->Move(CVector(100, 50, 0, 0));
             AddBlock(d, std::move(moved));
         }},
        {"layers",
         [](CDraw* d, CDC*) {
             d->DefineLayer("Walls", 0, 1, "CONTINUOUS");
             d->DefineLayer("Doors", 0, 3, "CONTINUOUS");
             // Each polyline is created under the layer made current just before it, so the order
             // of these calls decides which line belongs to which layer. Ending on "Normal" gives
             // the third line its layer.
             d->SetCurrentLayer(nullptr, "Walls");
             d->CreatePolyline({CVector(0, 0, 0), CVector(25, 5, 0), CVector(50, 0, 0)});
             d->SetCurrentLayer(nullptr, "Doors");
             d->CreatePolyline({CVector(0, 10, 0), CVector(25, 15, 0), CVector(50, 10, 0)});
             d->SetCurrentLayer(nullptr, "Normal");
             d->CreatePolyline({CVector(0, 20, 0), CVector(25, 25, 0), CVector(50, 20, 0)});
         }},
    };
}

void BuildShowcase(CDraw* drawing, CDC* dc) {
    drawing->DefineLayer("Walls", 0, 5, "CONTINUOUS");
    drawing->DefineLayer("Hidden", 0, 1, "CONTINUOUS");
    std::unique_ptr<CLine> hexagon = MakeHexagon(60, 60, 0x2828DC);
    hexagon->SetOutlineOn(true);
    hexagon->SetStrokeColor(0);
    hexagon->SetPlainFillOpacity(0.5);
    drawing->AddFigure(hexagon.release());
    drawing->CreateCircle(CVector(180, 60, 0), 35);
    drawing->CreateArcByAngles(CVector(280, 60, 0), 35, 0, 180);
    drawing->CreateSpline({CVector(20, 140, 0), CVector(70, 200, 0), CVector(120, 120, 0),
                           CVector(170, 170, 0), CVector(200, 200, 0), CVector(220, 120, 0),
                           CVector(240, 150, 0)},
                          false, dc);
    AddCaseText(drawing, dc, CVector(20, 230, 0), "OrvoCAD SVG", 12);
    AddCaseText(drawing, dc, CVector(260, 140, 0), "turned", 10, 30);
    AddBlock(drawing, MakeBoxBlock(CVector(240, 200, 0), CVector(300, 240, 0)));
    drawing->SetCurrentLayer(nullptr, "Walls");
    // The pen is set only when a figure came back; a null result skips the styling and the
    // showcase goes on.
    if (CFigure* dashed = drawing->CreatePolyline({CVector(20, 10, 0), CVector(320, 10, 0)})) {
        dashed->SetStrokeColor(0xC83C1E);
        dashed->SetPenStyle(0x10001);
        dashed->SetPenWidth(3);
    }
    drawing->SetCurrentLayer(nullptr, "Hidden");
    drawing->CreatePolyline({CVector(20, 20, 0), CVector(320, 250, 0)});
    drawing->SetCurrentLayer(nullptr, "Normal");
    // The layer is defined a second time, with -1 in place of 1, only after its diagonal is drawn
    // and "Normal" is current again. In DXF a negative layer colour marks a layer that is off.
    drawing->DefineLayer("Hidden", 0, -1, "CONTINUOUS");
}
