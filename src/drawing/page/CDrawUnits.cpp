// The display units chosen in the paper settings dialog, and its "Fit To
// Screen" ratio.

#include <cmath>

#include "drawing/CDraw.h"
#include "figures/text/dimensions/DisplayUnits.h"
#include "figures/base/CFigure.h"

namespace {
// The decimal length units by the dialog's unit code (1 to 5).
constexpr const char* kDecimalUnits[] = {"linear-inch", "linear-feet", "linear-millimeter", "linear-centimeter",
                                         "linear-meter"};

void Put(int* out, int value) {
    if (out != nullptr) *out = value;
}

float ScreenDistance(CPoint a, CPoint b) {
    const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

// The screen lengths of a box's bottom edge (corner 0 to 1) and left edge
// (corner 0 to 2).
void ScreenSides(const CAABB& box, float& width, float& height) {
    const CPoint p0 = box.Corner(0).ToScreenPoint();
    width = ScreenDistance(p0, box.Corner(1).ToScreenPoint());
    height = ScreenDistance(p0, box.Corner(2).ToScreenPoint());
}
} // namespace

void CDraw::SetLinearUnit(int type, int kind, int precision) {
    DisplayUnits& units = GetDisplayUnits();
    switch (type) {
    case 1:
        // "Points" (6) and unknown units keep the name.
        if (kind >= 1 && kind <= 5) units.linearUnit = kDecimalUnits[kind - 1];
        break;
    case 2: units.linearUnit = "linear-architect"; break;
    case 3: units.linearUnit = "linear-feet"; break;
    case 4: units.linearUnit = "linear-fractional"; break;
    default: break;
    }
    units.linearPrecision = precision;
}

void CDraw::GetLinearUnit(int* type, int* kind, int* precision) const {
    const DisplayUnits& units = GetDisplayUnits();
    Put(precision, units.linearPrecision);
    for (int i = 0; i < 5; ++i) {
        if (units.linearUnit == kDecimalUnits[i]) {
            Put(type, 1);
            Put(kind, i + 1);
            return;
        }
    }
    if (units.linearUnit == "linear-architect") {
        Put(type, 2);
        Put(kind, 1);
    } else if (units.linearUnit == "linear-fractional") {
        Put(type, 4);
        Put(kind, 1);
    }
}

void CDraw::SetAngleUnit(int unit, int precision) {
    DisplayUnits& units = GetDisplayUnits();
    units.angleUnit = unit == 2 ? "angle-degree" : "angle-radian";
    units.anglePrecision = precision;
}

void CDraw::GetAngleUnit(int* unit, int* precision) const {
    const DisplayUnits& units = GetDisplayUnits();
    Put(unit, units.angleUnit == "angle-degree" ? 2 : 1);
    Put(precision, units.anglePrecision);
}

void CDraw::SetFitToScreen(bool on) { m_unitOption = on; }

float CDraw::ComputeFitScale() {
    // The page frame is the frame the view shows; the figures are measured
    // against it.
    m_pageFrame.Refresh();
    const CAABB page = m_pageFrame.GetBoundingBox();

    const CAABB figures = BoxOfShownLayers();
    if (page.IsEmpty() || figures.IsEmpty()) return 1.0f;

    float pageWidth, pageHeight, width, height;
    ScreenSides(page, pageWidth, pageHeight);
    ScreenSides(figures, width, height);
    if (!(pageWidth > 0.0f && pageHeight > 0.0f && width > 0.0f && height > 0.0f)) return 1.0f;
    const float r = width / pageWidth;
    const float h = height / pageHeight;
    return height > pageHeight * r ? h : r;
}
