#include "drawing/snap/CSnapPara.h"

#include <cmath>

namespace {
constexpr double kGridCapture = 20.0; // screen units
} // namespace

bool CSnapPara::ConstrainLocked(CVector direction, CVector anchor, CVector& point) {
    return ConstrainOntoLine(direction, anchor, point);
}

bool CSnapPara::ConstrainFree(CVector direction, CVector& anchor, CVector& point) {
    if (IsZeroDirection(direction)) return false;
    const CVector normal = TurnRight(direction);
    CVector foot;
    normal.PerpendicularFrom(CVector::Sub(point, anchor), &foot);
    const CVector level = CVector::Add(anchor, foot);
    CVector along = CVector::Sub(point, level);
    if (!ConstrainOntoLine(direction, CVector(0, 0, 0), along)) return false;
    anchor = level;
    point = CVector::Add(level, along);
    return true;
}

bool CSnapPara::Middle(CVector& point, CDC* dc, bool& stop) {
    if (TouchOutline(point, dc, stop) && !locked) anchor = point;
    if (stop) return false;
    return locked ? ConstrainLocked(direction, anchor, point) : ConstrainFree(direction, anchor, point);
}

void CSnapPara::Click(CVector point) {
    if (locked) ConstrainLocked(direction, anchor, point);
    anchor = point;
    locked = true;
}

bool CSnapParaGrid::Constrain(CVector axis, CVector anchor, CVector& point) {
    if (IsZeroDirection(axis)) return false;
    CVector v = CVector::Sub(point, anchor);
    CVector foot;
    axis.PerpendicularFrom(v, &foot);
    const CVector onAxis = foot;
    v.WorldToScreenInPlace();
    foot.WorldToScreenInPlace();
    if (!(std::hypot(v.x - foot.x, v.y - foot.y) < kGridCapture)) return false;
    point = CVector::Add(anchor, onAxis);
    return true;
}

bool CSnapParaGrid::TryAxes(CVector& point) {
    direction.SetToPlaneU();
    if (Constrain(direction, anchor, point)) return true;
    direction.SetToPlaneV();
    return Constrain(direction, anchor, point);
}

bool CSnapParaGrid::Middle(CVector& point, CDC*, bool&) {
    return TryAxes(point);
}

void CSnapParaGrid::Click(CVector point) {
    TryAxes(point);
    anchor = point;
}
