/*
 * Turns millimetres and radians into dimension label text and does the angle arithmetic for arcs.
 * FormatDimensionValue picks the length or angle formatter, and these read the shared DisplayUnits
 * on each call, so a changed unit shows the next time a label is formatted. The arc functions
 * depend only on their arguments.
 */
#include "figures/text/dimensions/DimValues.h"

#include <cmath>

#include "figures/text/dimensions/DisplayUnits.h"
#include "platform/format.h"

namespace {
constexpr double kTwoPi = 6.28318530717958;
} // namespace

int DecimalsOfPrecision(int precision) {
    if (precision < 1) return 0;
    if (precision <= 5) return precision - 1;
    return 4;
}

std::string FormatUnitNumber(double value, int precision) {
    // The doubled percent sign survives the first pass: precision 3 builds "%.2f", which then
    // formats the value.
    const std::string format = Format("%%.%df", DecimalsOfPrecision(precision));
    return Format(format.c_str(), value);
}

std::string FormatLinearValue(double millimetres) {
    const DisplayUnits& units = GetDisplayUnits();
    const std::string& unit = units.linearUnit;
    double shown = millimetres;
    const char* suffix = " mm";
    if (unit == "linear-meter") {
        shown = millimetres / 1000;
        suffix = " m";
    } else if (unit == "linear-centimeter") {
        shown = millimetres / 10;
        suffix = " cm";
    } else if (unit == "linear-feet") {
        shown = millimetres / 304.8;
        suffix = " '";
    } else if (unit == "linear-inch") {
        shown = millimetres / 25.4;
        suffix = " \"";
    }
    return FormatUnitNumber(shown, units.linearPrecision) + suffix;
}

std::string FormatAngleValue(double radians) {
    const DisplayUnits& units = GetDisplayUnits();
    if (units.angleUnit == "angle-radian") return FormatUnitNumber(radians, units.anglePrecision) + " r";
    return FormatUnitNumber(360 * radians / kTwoPi, units.anglePrecision) + " deg";
}

std::string FormatDimensionValue(const std::string& valueKind, double value) {
    if (valueKind == "radius-meter") return "R" + FormatLinearValue(value);
    if (valueKind == "diameter-meter") return std::string(1, char(216)) + FormatLinearValue(value);
    if (valueKind == "linear-meter" || valueKind == "engineering") return FormatLinearValue(value);
    return FormatAngleValue(value);
}

double ArcSweep(CVector centre, CVector start, CVector end) {
    // Each atan2 lies within -pi to pi, so an arc crossing the negative x axis comes out negative:
    // from 170 to -170 degrees gives -340, and one turn more makes 20.
    double sweep = std::atan2(end.y - centre.y, end.x - centre.x) - std::atan2(start.y - centre.y, start.x - centre.x);
    while (sweep < 0) sweep += kTwoPi;
    return sweep;
}

double OrderArcThrough(CVector centre, CVector& start, CVector& end, CVector probe) {
    const double a1 = std::atan2(start.y - centre.y, start.x - centre.x);
    const double a2 = std::atan2(end.y - centre.y, end.x - centre.x);
    const double a3 = std::atan2(probe.y - centre.y, probe.x - centre.x);
    double span = a2 - a1;
    double rel = a3 - a1;
    while (span < 0) span += kTwoPi;
    while (rel < 0) rel += kTwoPi;
    // With start at 0, end at 90 and the probe at 180 degrees, 180 > 90 swaps the ends, and the
    // arc from 90 round to 0 holds the probe.
    if (rel > span) std::swap(start, end);
    return rel;
}

CVector ArcLabelPoint(CVector centre, CVector start, CVector end) {
    const double px = start.x - centre.x, py = start.y - centre.y;
    const double qx = end.x - centre.x, qy = end.y - centre.y;
    const double r = std::hypot(px, py);
    double sx = px + qx, sy = py + qy;
    double g = std::hypot(sx, sy);
    // Opposite arms cancel to almost nothing and give no direction, so the start arm turned a
    // quarter left, of length r, stands in.
    if (g < 1e-9) {
        sx = -py;
        sy = px;
        g = r;
    }
    // Still near zero only when the radius is too, which would divide by zero below.
    if (g < 1e-9) return centre;
    return CVector(centre.x + sx / g * r, centre.y + sy / g * r, 0, 1);
}
