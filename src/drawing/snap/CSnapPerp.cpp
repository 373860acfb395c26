#include "drawing/snap/CSnapPerp.h"

bool CSnapPerp::Constrain(CVector direction, CVector anchor, CVector& point) {
    if (IsZeroDirection(direction)) return false;
    return ConstrainOntoLine(TurnRight(direction), anchor, point);
}

bool CSnapPerp::Middle(CVector& point, CDC* dc, bool& stop) {
    if (TouchOutline(point, dc, stop)) anchor = point;
    if (stop) return false;
    return Constrain(direction, anchor, point);
}

void CSnapPerp::Click(CVector point) {
    Constrain(direction, anchor, point);
    anchor = point;
}
