#include "drawing/snap/SnapGuide.h"

#include "drawing/snap/CSnap.h"
#include "figures/base/FigureScreen.h"
#include "platform/gdi/CDC.h"

namespace {
// The hold around a shown line's start (screen units) and the capture of the
// parallel and perpendicular lines (drawing units).
constexpr double kGuideHold = 20.0;
constexpr double kGuideCapture = 20.0;
constexpr double kQuarterTurn = 1.570796326794895;
} // namespace

CVector TurnRight(CVector direction) {
    return CVector::FromPolar(CVector::Length(direction, false), direction.Angle(false) + kQuarterTurn, false);
}

bool IsZeroDirection(CVector direction) {
    return direction.Equals(CVector(0, 0, 0)) != 0;
}

bool ConstrainOntoLine(CVector direction, CVector anchor, CVector& point) {
    if (IsZeroDirection(direction)) return false;
    const CVector v = CVector::Sub(point, anchor);
    CVector foot;
    const CVector off = direction.PerpendicularFrom(v, &foot);
    if (!(CVector::Length(off, false) < kGuideCapture)) return false;
    point = CVector::Add(anchor, foot);
    return true;
}

void SnapGuide::Bind(CSnap* engine, CVector) {
    owner = engine;
    locked = false;
}

bool SnapGuide::TouchOutline(CVector& point, CDC* dc, bool& stop) {
    CVector found(0, 0, 0);
    if (owner == nullptr || !owner->Query(point, found, dc, "")) return false;
    if (IsZeroDirection(found)) {
        stop = true;
        return false;
    }
    direction = found;
    return true;
}

void SnapGuide::Track(CVector& point, CDC* dc) {
    if (shown && PixelDistance(lineStart, point) < kGuideHold) return;
    bool stop = false;
    const bool found = Middle(point, dc, stop);
    if (stop || dc == nullptr) return;
    {
        SnapXorScope scope(*dc, PS_DASH, 1, m_penColour, nullptr);
        if (shown) {
            dc->MoveTo(lineStart.ToScreenPoint());
            dc->LineTo(lineEnd.ToScreenPoint());
            shown = false;
        }
        if (found) {
            dc->MoveTo(anchor.ToScreenPoint());
            dc->LineTo(point.ToScreenPoint());
            shown = true;
        }
    }
    lineStart = anchor;
    lineEnd = point;
}
