// The page frame and the snap grid the drawing draws under its figures.

#include <cmath>
#include <cstdint>
#include <utility>

#include "drawing/CDraw.h"
#include "geometry/ViewState.h"
#include "mesh/PickTolerance.h"
#include "platform/gdi/CDC.h"

namespace {
constexpr COLORREF kMinorDot = RGB(176, 182, 194);
constexpr COLORREF kMajorDot = RGB(118, 126, 140);
constexpr COLORREF kGridLine = RGB(192, 192, 192);
// Dots are set one by one on every repaint: a grid that needs this many or
// more is not drawn.
constexpr double kMaxDots = 40000.0;

// The grid spacing in the 1-2-5 series from the step until the dots are 16
// pixels apart (at most 40 steps).
double DotSpacing(double step, double pixel) {
    double spacing = step;
    for (int i = 0; pixel > 0.0 && spacing / pixel < 16.0 && i < 40; ++i)
        spacing *= i % 3 == 1 ? 2.5 : 2.0;
    return spacing;
}

// Whether v lies within half a spacing of a multiple of the major spacing.
bool OnMajorLine(double v, double major, double spacing) {
    return std::fabs(std::fmod(std::fabs(v) + major / 2.0, major) - major / 2.0) < spacing / 2.0;
}

struct Range {
    double low = 0.0;
    double high = 0.0;
    bool Empty() const { return !(high > low); }
    double Length() const { return high - low; }
};

Range Ordered(double a, double b) { return a < b ? Range{a, b} : Range{b, a}; }
} // namespace

void CDraw::InitViewState(int width, int height) {
    SetViewport(width, height);
    ResetTransform();
}

void CDraw::InitPageFrame(CSize size) {
    CTVector view;
    view.PushTransform();
    view.PushCamera();
    view.ResetTransform();
    view.ResetCamera();
    const CVector a = CVector::FromScreenPoint(CPoint{0, 0});
    const CVector b = CVector::FromScreenPoint(CPoint{size.cx, size.cy});
    m_pageFrame.SetCorners(a, b);
    CVector centre;
    CVector::SetToCameraPosition(centre);
    m_pageFrame.CenterAt(centre);
    m_pageFrame.Refresh(); // the stored box follows the move
    view.PopCamera();
    view.PopTransform();
}

CRect& CDraw::GetPageBox(CRect& out) {
    m_pageFrame.Refresh();
    const std::vector<CVector> outline = m_pageFrame.GetVertexPositions(); // the outline after a refresh
    if (outline.size() < 3) {
        out = CRect{};
        return out;
    }
    const CPoint a = outline[0].ToScreenPoint();
    const CPoint b = outline[2].ToScreenPoint();
    out = CRect{a.x, a.y, b.x, b.y};
    return out;
}

void CDraw::DrawGrid(CDC* dc, float step) {
    // A step that is not positive and finite would never end the line grid.
    if (dc == nullptr || !std::isfinite(step) || !(step > 0.0f)) return;
    if (m_view3D) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, kGridLine);
        const CPen previous = dc->SelectObject(pen);
        m_pageFrame.DrawGrid(dc, step);
        dc->SelectObject(previous);
        return;
    }

    const double spacing = DotSpacing(step, PickTolerance() / 4.0);
    const CPoint s0 = CVector(0.0, 0.0, 0.0).ToScreenPoint();
    const CPoint sx = CVector(1000.0, 0.0, 0.0).ToScreenPoint();
    const CPoint sy = CVector(0.0, 1000.0, 0.0).ToScreenPoint();
    const double scaleX = (sx.x - s0.x) / 1000.0;
    const double scaleY = (sy.y - s0.y) / 1000.0;

    CRect clip;
    dc->GetClipBox(&clip);
    Range xs, ys;
    if (scaleX != 0.0 && scaleY != 0.0) {
        xs = Ordered((clip.left - s0.x) / scaleX, (clip.right - s0.x) / scaleX);
        ys = Ordered((clip.top - s0.y) / scaleY, (clip.bottom - s0.y) / scaleY);
    }
    if (xs.Empty() || ys.Empty()) return;
    const double across = xs.Length() / spacing, down = ys.Length() / spacing;
    // A thin strip along a long range holds few dots by the product, but
    // each range alone must stay within the cap too, so the loops end soon.
    if (!(across * down < kMaxDots) || !(across < kMaxDots) || !(down < kMaxDots)) return;

    CPoint pixel[2] = {CPoint{1, 1}, CPoint{0, 0}};
    dc->DPtoLP(pixel, 2);
    const int dx = pixel[0].x - pixel[1].x, dy = pixel[0].y - pixel[1].y;
    const double major = 5.0 * spacing;
    const double x0 = std::ceil(xs.low / spacing) * spacing;
    const double y0 = std::ceil(ys.low / spacing) * spacing;
    const auto limit = static_cast<std::int64_t>(kMaxDots) + 1;
    for (std::int64_t i = 0; i < limit; ++i) {
        const double x = x0 + static_cast<double>(i) * spacing;
        if (!(x <= xs.high)) break;
        const bool majorX = OnMajorLine(x, major, spacing);
        for (std::int64_t j = 0; j < limit; ++j) {
            const double y = y0 + static_cast<double>(j) * spacing;
            if (!(y <= ys.high)) break;
            const CPoint p = CVector(x, y, 0.0).ToScreenPoint();
            if (majorX && OnMajorLine(y, major, spacing)) {
                dc->SetPixelV(p, kMajorDot);
                dc->SetPixelV(p.x + dx, p.y, kMajorDot);
                dc->SetPixelV(p.x, p.y + dy, kMajorDot);
                dc->SetPixelV(p.x + dx, p.y + dy, kMajorDot);
            } else {
                dc->SetPixelV(p, kMinorDot);
            }
        }
    }
}
