// Whether a point's three coordinates are all finite numbers.
#pragma once

#include <cmath>

#include "geometry/CVector.h"

inline bool IsFinitePoint(const CVector& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
