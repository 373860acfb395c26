#pragma once
// The cases of the menus "Dimensions" and "Zoomed": each dimension tool
// placed on a line or a circle by a drag and a click, the angular tool in
// each wedge of two lines and at a rectangle's corner, a leader click that
// makes nothing, dimensions that follow their figures or drive them through
// Dimension > Edit Value; then a dimension, a fillet and a chamfer on figures
// thousands of millimetres long after Zoom to fit. The values compared are
// the model's Windows-1252 texts, byte for byte.

#include "geometry/CVector.h"

#include <string>
#include <vector>

class CFigure;
struct Case;
struct Ctx;

void DimensionCases(std::vector<Case>& cases);
void ZoomedCases(std::vector<Case>& cases);

// A dimension tool placed on a line or a circle: what the new dimension
// must show.
struct DimToolRow {
    const char* title = "";
    int command = 0;
    const char* key = "";
    const char* shown = "";
};
// The angular tool's release point in one wedge of the lines along x and at
// 45 degrees from (0,0), and the angle it must show.
struct WedgeRow {
    const char* title = "";
    double x = 0, y = 0;
    const char* shown = "";
    const char* key = "";
};
// The angular tool's release point around the bottom-right corner of the
// rectangle (-100,-50)-(100,50).
struct CornerRow {
    const char* title = "";
    double x = 0, y = 0;
    const char* key = "";
};

extern const DimToolRow kPlacingRows[5];
extern const DimToolRow kCircleRows[2];
extern const WedgeRow kWedgeRows[4];
extern const CornerRow kCornerRows[3];

// The figures from index first to the last, each as
// "[class (minX,minY)-(maxX,maxY)" with a block's parts, and "] ".
std::string NewFiguresText(Ctx& ctx, int first);
// The text of a block's first text part; empty for anything else.
std::string DimensionText(CFigure* figure);
// Direction in degrees of the end of figure i away from the origin (the
// last point unless the first lies strictly farther); 1e9 without an outline.
double LineAngle(Ctx& ctx, int i);
// The first outline point of part k of figure i; (1e9,1e9) when there is none.
CVector DimensionPartPoint(Ctx& ctx, int i, int k);

// Shared set-ups of the follow and Edit Value cases: false (with the
// sentence) when the dimension is not there or reads wrong.
bool AddLineWithDimension(Ctx& ctx);
bool AddCircleWithDimension(Ctx& ctx, int command);
bool AddAngleWithDimension(Ctx& ctx);
// Selects the dimension by a click and answers "Dimension Value" with the
// text; false when nothing was selected or the dialog was not shown.
bool EditDimensionValue(Ctx& ctx, double x, double y, const std::string& value);
// The angular dimension's corner: the first point of part 3 of figure 2.
CVector AngularCorner(Ctx& ctx);
