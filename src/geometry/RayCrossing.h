#pragma once
// The even-odd inside test's one step: whether the edge from b to a crosses
// the ray from p towards +x. An edge crosses when its ends lie on either side
// of p's height (one above, the other at or below) and its crossing height's
// x lies right of p; a level edge is taken as 1e-12 high.

#include "geometry/CVector.h"

template <typename A, typename B> bool CrossesRayRight(const A& a, const B& b, const CVector& p) {
    if ((a.y > p.y) == (b.y > p.y)) return false;
    const double dy = b.y - a.y;
    const double xCross = (b.x - a.x) * (p.y - a.y) / (dy != 0 ? dy : 1e-12) + a.x;
    return p.x < xCross;
}
