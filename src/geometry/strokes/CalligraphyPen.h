#pragma once
// Settings of the Calligraphic Pen tool, held by the view; a new stroke recipe
// starts from the same defaults.

#include <cstdint>

struct CalligraphyPen {
    double width = 6.0;         // nib width, millimetres
    double angle = 40.0;        // nib angle, degrees counter-clockwise from the x axis
    double hairline = 0.12;     // thinnest stroke as a fraction of the width
    double taper = 0.12;        // fraction of the length over which each end narrows
    std::int32_t smoothing = 4; // Catmull-Rom subdivisions of the centre line

    // The profile section "Pen": "Width", "Angle", "Hairline" and "Taper",
    // numbers with '.' whatever the locale. An entry that is absent or does
    // not parse keeps its default; a width not above 0 becomes 6.0. The
    // smoothing is not stored.
    static CalligraphyPen Load();
    static void Save(const CalligraphyPen& pen);
};
