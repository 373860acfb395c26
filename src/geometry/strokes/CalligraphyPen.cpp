/*
 * Moves the pen's settings between memory and the profile as text, one entry per number, with
 * loading laid over a default-constructed pen.
 */
#include "geometry/strokes/CalligraphyPen.h"

#include <cmath>
#include <optional>

#include "platform/Profile.h"
#include "platform/format.h"

namespace {
const char kSection[] = "Pen";

void ReadEntry(const char* entry, double& field) {
    const std::string text = GetProfileString(kSection, entry, "");
    if (text.empty()) return;
    // The field is written only on success, so it must already hold its fallback; text that parses
    // to infinity or NaN is also ignored.
    const std::optional<double> value = ParseDouble(text);
    if (value && std::isfinite(*value)) field = *value;
}
} // namespace

CalligraphyPen CalligraphyPen::Load() {
    CalligraphyPen pen;
    ReadEntry("Width", pen.width);
    ReadEntry("Angle", pen.angle);
    ReadEntry("Hairline", pen.hairline);
    ReadEntry("Taper", pen.taper);
    if (!(pen.width > 0)) pen.width = CalligraphyPen().width;
    return pen;
}

void CalligraphyPen::Save(const CalligraphyPen& pen) {
    // %g keeps six significant digits, so 12.3456789 is stored as 12.3457.
    WriteProfileString(kSection, "Width", Format("%g", pen.width));
    WriteProfileString(kSection, "Angle", Format("%g", pen.angle));
    WriteProfileString(kSection, "Hairline", Format("%g", pen.hairline));
    WriteProfileString(kSection, "Taper", Format("%g", pen.taper));
}
