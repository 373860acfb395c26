#pragma once
// What several groups of UI command cases share: the curved test shapes,
// directions and angles of figures, quarter turns, the control points of
// curves, and the answers typed into the copy dialogs.

#include "geometry/CVector.h"
#include "selftest/UiContext.h"

#include <string>
#include <vector>

class CFigure;
class QWidget;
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

// The shown top-level dialogs of the user-interface thread (a modeless one
// counts).
int CountVisibleDialogs();
// A window-walk callback: hides the window when it is a shown dialog; true
// always, so the walk goes on over every window.
bool HideDialogProc(QWidget* window, long lParam);
// Hands every top-level window of the user-interface thread to the callback
// while it returns true.
void ForEachTopLevelWindow(bool (*proc)(QWidget*, long), long lParam);

// The polyline (-200,0), (0,0), (100,100): an edge of 200 along the x axis,
// then one of 45 degrees, about 141 long; added as an outline.
void AddBentPolyline(Ctx& ctx);
// The first two edges of figure 0 (node 1 - node 0, node 2 - node 1); false,
// the outputs untouched, with fewer than 3 nodes.
bool PolylineEdges(const Ctx& ctx, CVector& first, CVector& second);
// Lines A and B added, A picked, B added to the selection by a Ctrl+click;
// false (with its failure text) unless both are selected.
bool SelectTwoLines(Ctx& ctx, double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                    double by2, double pickAX, double pickAY, double pickBX, double pickBY);

// The Distance dialog's prefilled text read as a number (a text that is not
// a number reads 0): empty within 1 of want, else the case's failure text.
std::string PrefillFailure(const std::string& shown, double want);

// The 300 small rectangles (20 across, 15 up): rectangle i's box, and its
// centre (-3.5, -3.5).
constexpr int kGridCount = 300;
Box GridRectangle(int i);
constexpr double kGridCentreX = -3.5, kGridCentreY = -3.5;
// The grid added, each rectangle keeping the test fill.
void AddGrid(Ctx& ctx);

// The dialogs' answers: Choose Angle (90 degrees, 3 copies, 1 level 1
// apart), Offset (20) and Rectangular array copy (2 rows, 3 columns, 400
// across, 300 down, 1 level).
std::vector<DialogItem> ChooseAngleAnswer();
std::vector<DialogItem> OffsetAnswer();
std::vector<DialogItem> RectangularArrayAnswer();

// The snap and snap-toolbar cases' figures: the line (0,0)-(100,0) and the
// outline of the circle of radius 50 about (200,200).
void AddSnapFigures(Ctx& ctx);
// The point (x, y) through CDraw::SnapPoint; a failure unless it lands
// within 1.5 of (wantX, wantY) on both axes. False when it failed.
bool ExpectSnap(Ctx& ctx, double x, double y, double wantX, double wantY);
