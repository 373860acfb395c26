#pragma once
// Profiles for the surface tests: B-spline curves over given points and
// degree-1 profiles made from lines.

#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "geometry/splines/BSplineEvaluation.h"

#include <cmath>
#include <memory>
#include <vector>

// A clamped B-spline of degree p over the points (built counting convention
// not yet applied: a new curve, as the surface commands copy them).
inline std::unique_ptr<CBezier> SplineProfile(int p, const std::vector<CVector>& points) {
    return CBezier::FromControlPoints(static_cast<unsigned>(p), points, false, nullptr);
}

// A degree-1 profile through a line from a to b, as the commands make it.
inline std::unique_ptr<CBezier> LineProfile(CVector a, CVector b) {
    CLine line(std::vector<CVector>{a, b});
    return CBezier::FromFigure(line);
}

inline std::vector<CBezier*> Pointers(const std::vector<std::unique_ptr<CBezier>>& curves) {
    std::vector<CBezier*> out;
    for (const auto& curve : curves)
        out.push_back(curve.get());
    return out;
}

// The surface or volume point of the figure's grid at (u, v, w) by the kernel.
inline CVector GridPoint(const CBezier& s, double u, double v, double w = 0.0) {
    return EvaluateNurbsVolumePoint(s.uDegree, s.vDegree, s.wDegree, s.controlGrid, s.uControlCount, s.vControlCount,
                                    s.wControlCount, u, v, w, s.uKnots, s.vKnots, s.wKnots);
}

inline double Distance(const CVector& a, const CVector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
