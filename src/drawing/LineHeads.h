#pragma once
// Line heads and small shape routines of the drawing: the geometry of the
// arrowhead, circle, square or diamond at an end of a stroke (shared by the
// display, the stroke preview and the exporters), the normalisation of an
// angle, and the radius of a circle made of Bezier segments.

#include <cstdint>
#include <vector>

class CDC;
class CFigure;

// A built line head in drawing coordinates: a circle (centre and radius) or
// a polygon, or with open set a polyline, of points as x, y pairs.
struct LineHeadShape {
    std::uint8_t circle = 0;
    std::uint8_t filled = 1;
    std::uint8_t open = 0;
    double centreX = 0.0;
    double centreY = 0.0;
    double radius = 0.0;
    std::vector<double> points;
};

// The head of the kind (1 filled triangle, 2 open arrow, 3 filled circle on
// the tip, 4 open circle behind the tip, 5 filled square, 6 filled diamond) at
// the tip of the line coming from the base, sized by the index (clamped to 1..12)
// and the stroke width. False, out reset, for another kind, a tip on the base
// (closer than 1e-12), a width that is not positive or input that is not finite.
bool BuildLineHead(std::int32_t kind, double tipX, double tipY, double baseX, double baseY,
                   std::int32_t sizeIndex, double width, LineHeadShape& out);

// The angle (radians) brought into [0, 6.28318530717958) by whole turns of
// that constant; NaN for NaN and for infinities.
double NormalizeAngle(double angle);

// Whether the circle figure's segment ends (every third control point) all
// lie at one distance from its centre, within 0.001 (radius + 1), and that
// distance is above 1e-9; the distance found is written either way (-1 when
// none). False for a figure that is not a circle or has no whole segments.
bool GetCircleRadius(CFigure* circle, double& radius);

// The drawing units a step of a head's shape spans (the width passed to
// BuildLineHead): one pixel of the start view, which shows 1 / 2.6458 of a
// pixel per drawing unit. Heads are lengths of the drawing, as pens are, so
// the view at every zoom, the printed page, the picture and the SVG and PDF
// exports show them alike.
constexpr double kLineHeadUnit = 2.6458;

// Draws the start and end heads of the figure's first outline polyline on the
// device context in its stroke colour (open heads over white), in view units
// of the current view. Nothing for a figure without head kinds, hidden or on
// a hidden layer, or with fewer than two outline points.
void DrawLineHeadsGdi(CDC* dc, CFigure* figure);
