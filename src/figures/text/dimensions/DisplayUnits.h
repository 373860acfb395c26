#pragma once
// How lengths and angles are shown (dimension texts): a linear unit name and
// precision, an angle unit name and precision. Process-wide, chosen in the
// paper settings dialog, not stored in drawings; user-interface thread only.
//
// Linear names: "linear-inch", "linear-feet", "linear-millimeter",
// "linear-centimeter", "linear-meter", "linear-architect",
// "linear-fractional". Angle names: "angle-degree", "angle-radian".

#include <string>

struct DisplayUnits {
    std::string linearUnit = "linear-millimeter";
    int linearPrecision = 1;
    std::string angleUnit = "angle-degree";
    int anglePrecision = 1;
};

DisplayUnits& GetDisplayUnits();
// Back to the start values (tests).
void ResetDisplayUnits();
