/*
 * Strokes a figure's outline polylines with a pen whose width is worked out on each call from the
 * device context's current mapping, so the line looks equally thick at different zooms.
 */
#include "drawing/display/HoverOutline.h"

#include "figures/base/CFigure.h"
#include "platform/gdi/CDC.h"

#include <cmath>
#include <vector>

namespace {
COLORREF g_hoverColour = RGB(47, 111, 235); // user-interface thread only
} // namespace

void SetHoverOutlineColour(COLORREF colour) { g_hoverColour = colour & 0xFFFFFF; }

COLORREF HoverOutlineColour() { return g_hoverColour; }

void DrawHoverOutline(CDC* dc, const CFigure* figure) {
    if (!dc || !figure || figure->IsHidden() || figure->GetLayerRef().hidden)
        return;
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty())
        return;
    // Two device pixels in logical units.
    CPoint ends[2] = {CPoint{0, 0}, CPoint{200, 0}};
    // Measuring 200 pixels and dividing by 100 keeps the integer rounding of the mapped points
    // small. With 10 logical units to the pixel the ends lie 2000 apart, which gives width 20.
    dc->DPtoLP(ends, 2);
    const double unit = std::hypot(double(ends[1].x) - ends[0].x, double(ends[1].y) - ends[0].y) / 100.0;
    const int width = std::isfinite(unit) && unit > 0 ? std::max(1, int(std::lround(unit))) : 2;
    CPen pen;
    pen.CreatePen(PS_SOLID, width, g_hoverColour);
    const CPen old = dc->SelectObject(pen);
    std::vector<CPoint> points;
    for (const OutlinePoints& line : outline) {
        // A single point has no segment to stroke.
        if (line.size() < 2)
            continue;
        points.clear();
        for (const auto& point : line)
            points.push_back(point.ToScreenPoint());
        dc->Polyline(points.data(), int(points.size()));
    }
    dc->SelectObject(old);
}
