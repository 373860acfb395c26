#pragma once
// Knot vectors shared by the spline kernel's tests.

#include "geometry/splines/BSpline.h"

#include <vector>

// The clamped cubic of four control points over [0, 1].
inline const std::vector<double> kCubicKnots = {0, 0, 0, 0, 1, 1, 1, 1};

// The clamped uniform knots of n + 1 control points of degree p over [0, 1].
inline std::vector<double> Clamped(int n, int p) {
    std::vector<double> U;
    MakeClampedKnots(n, p, U, 0, 1);
    return U;
}
