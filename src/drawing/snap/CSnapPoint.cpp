#include "drawing/snap/CSnapPoint.h"

#include <cmath>

#include "drawing/snap/CSnap.h"
#include "figures/base/FigureScreen.h"
#include "platform/gdi/CDC.h"

namespace {
// Marker outline colour, the hold of the square markers (screen units) and the
// half sizes of the square and the cross.
constexpr COLORREF kMarkerPen = 0xDD7834;
constexpr double kSquareHold = 20.0;
constexpr int kSquareHalf = 10;
constexpr int kCrossArm = 20;
constexpr int kCrossPenWidth = 5;

void DrawCross(CDC& dc, const CVector& at) {
    const CPoint c = at.ToScreenPoint();
    const CPoint ends[] = {{c.x - kCrossArm, c.y}, {c.x + kCrossArm, c.y}, {c.x, c.y + kCrossArm},
                           {c.x, c.y - kCrossArm}};
    for (const CPoint& end : ends) {
        dc.MoveTo(c);
        dc.LineTo(end);
    }
}

// Rounds one coordinate to the nearest line of origin + i step.
double RoundToGrid(double value, double origin, double step) {
    const double r = std::fmod(value - origin, step);
    if (std::fabs(r) > step / 2) return r > 0 ? value - r + step : value - r - step;
    return value - r;
}
} // namespace

SnapXorScope::SnapXorScope(CDC& dc, std::uint32_t penStyle, int penWidth, COLORREF penColour,
                           const COLORREF* brushColour)
    : m_dc(dc), m_brush(brushColour != nullptr) {
    m_oldRop = dc.SetROP2(R2_NOTXORPEN);
    CPen pen;
    pen.CreatePen(penStyle, penWidth, penColour);
    m_oldPen = dc.SelectObject(pen);
    if (m_brush) {
        CBrush brush;
        brush.CreateSolidBrush(*brushColour);
        m_oldBrush = dc.SelectObject(brush);
    }
}

SnapXorScope::~SnapXorScope() {
    m_dc.SetROP2(m_oldRop);
    m_dc.SelectObject(m_oldPen);
    if (m_brush) m_dc.SelectObject(m_oldBrush);
}

void DrawSnapSquare(CDC& dc, const CVector& at) {
    const CPoint c = at.ToScreenPoint();
    dc.Rectangle(c.x - kSquareHalf, c.y - kSquareHalf, c.x + kSquareHalf, c.y + kSquareHalf);
}

void CSnapPoint::Track(CVector& point, CDC* dc) {
    if (shown && PixelDistance(lastPos, point) < kSquareHold) return;
    CVector scratch;
    found = Find(point, scratch, dc);
    if (dc == nullptr) return;
    {
        SnapXorScope scope(*dc, PS_SOLID, 1, kMarkerPen, &colour);
        if (shown) DrawSnapSquare(*dc, lastPos);
        if (found) DrawSnapSquare(*dc, point);
        shown = found;
    }
    lastPos = point;
}

void CSnapPoint::Bind(CSnap* engine, CVector) {
    owner = engine;
    found = false;
}

bool CSnapFigureP::Find(CVector& point, CVector& direction, CDC* dc) {
    return owner != nullptr && owner->Query(point, direction, dc, m_kind);
}

bool CSnapGridP::Find(CVector& point, CVector&, CDC*) {
    point.x = RoundToGrid(point.x, originX, stepX);
    point.y = RoundToGrid(point.y, originY, stepY);
    return true;
}

void CSnapGridP::Track(CVector& point, CDC* dc) {
    if (shown && CVector::Length(CVector::Sub(lastPos, point), false) < stepX / 3.0) return;
    CVector scratch;
    found = Find(point, scratch, dc);
    if (dc == nullptr) return;
    {
        SnapXorScope scope(*dc, PS_SOLID, kCrossPenWidth, kMarkerPen, &colour);
        if (shown) DrawCross(*dc, lastPos);
        if (found) DrawCross(*dc, point);
        shown = found;
    }
    lastPos = point;
}

void CSnapGridP::Bind(CSnap* engine, CVector base, CVector spacing) {
    owner = engine;
    originX = static_cast<float>(base.x);
    originY = static_cast<float>(base.y);
    stepX = static_cast<float>(spacing.x);
    stepY = static_cast<float>(spacing.y);
}
