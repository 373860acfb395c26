#pragma once
// The numbers a dimension shows and the arc arithmetic its angle kinds share:
// lengths in the display's linear unit, angles in its angle unit
// (DisplayUnits.h), and the counter-clockwise sweeps of angle arcs.

#include <string>

#include "geometry/CVector.h"

// Decimals of a precision code: 0 below 1, code - 1 up to 5, then 4.
int DecimalsOfPrecision(int precision);
// The value in fixed notation with the precision's decimals ('.' always).
std::string FormatUnitNumber(double value, int precision);
// Millimetres in the linear unit, with its suffix (" mm", " cm", " m", " '", " \"").
std::string FormatLinearValue(double millimetres);
// Radians in the angle unit, with its suffix (" deg", " r").
std::string FormatAngleValue(double radians);
// The label of a value by its kind: "radius-meter" "R" and the length,
// "diameter-meter" the diameter sign (byte 216) and the length,
// "linear-meter" and "engineering" the length, any other the angle.
std::string FormatDimensionValue(const std::string& valueKind, double value);

// The counter-clockwise angle from start to end about the centre, in [0, 2 pi).
double ArcSweep(CVector centre, CVector start, CVector end);
// Exchanges start and end unless the counter-clockwise arc from start to end
// holds the probe's direction; returns the probe's angle from start.
double OrderArcThrough(CVector centre, CVector& start, CVector& end, CVector probe);
// The arc's bisector at its radius (for a straight angle the left normal of
// the start direction); the centre for a degenerate arc.
CVector ArcLabelPoint(CVector centre, CVector start, CVector end);
