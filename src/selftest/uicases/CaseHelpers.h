#pragma once
// What several groups of UI command cases share: the curved test shapes,
// directions and angles of figures, quarter turns, the control points of
// curves, and the answers typed into the copy dialogs.

#include "geometry/CVector.h"
#include "selftest/UiContext.h"

#include <vector>

class CFigure;
struct Shape;

// "circl", "arc" and "spline": judged by their box, not node by node.
bool IsCurvedShape(const Shape& shape);
// p turned a quarter-turn counter-clockwise (y up) about (cx, cy).
CVector RotateQuarterTurn(const CVector& p, double cx, double cy);
// Node 1 minus node 0 of figure i; (0, 0) with fewer than two nodes.
CVector FigureDirection(const Ctx& ctx, int i);
// The angle between two directions as lines, 0 to 90 degrees; -1 when one
// of them is zero.
double AngleBetween(const CVector& a, const CVector& b);
// The control points of a curve; -1 for any other figure.
int ControlPointCount(CFigure* figure);
// A curve of at least 2 control points whose first and last lie within 1 of
// each other on both axes.
bool IsClosedCurve(CFigure* figure);

// The dialogs' answers: Choose Angle (90 degrees, 3 copies, 1 level 1
// apart), Offset (20) and Rectangular array copy (2 rows, 3 columns, 400
// across, 300 down, 1 level).
std::vector<DialogItem> ChooseAngleAnswer();
std::vector<DialogItem> OffsetAnswer();
std::vector<DialogItem> RectangularArrayAnswer();
