#pragma once
// A tessellated band for the cap tests: a bilinear surface whose first row of
// samples is exactly the given ring (z as given) and whose second row is the
// ring raised by depth, so that ring vertex i has id i and the last row's
// vertex i has id n + 1 + i.

#include "figures/curves/CBezier.h"
#include "geometry/splines/BSpline.h"

#include <memory>
#include <vector>

inline std::unique_ptr<CBezier> Band(const std::vector<CVector>& ring, double depth) {
    auto s = std::make_unique<CBezier>();
    const int n = static_cast<int>(ring.size()) - 1;
    s->uControlCount = n, s->vControlCount = 1, s->wControlCount = 0;
    s->uDegree = 1, s->vDegree = 1, s->wDegree = 0;
    s->uSampleCount = n, s->vSampleCount = 1, s->wSampleCount = 0;
    s->controlGrid.assign(2500, CVector(0, 0, 0, 1));
    for (int i = 0; i <= n; ++i) {
        const CVector& p = ring[static_cast<std::size_t>(i)];
        s->controlGrid[static_cast<std::size_t>(i)] = CVector(p.x, p.y, p.z, 1);
        s->controlGrid[static_cast<std::size_t>(n + 1 + i)] = CVector(p.x, p.y, p.z + depth, 1);
    }
    s->uKnots.assign(static_cast<std::size_t>(n) + 3, 0.0);
    MakeClampedKnots(n, 1, s->uKnots, 0.0, 1.0);
    s->vKnots = {0, 0, 1, 1};
    s->wKnots = {0, 1};
    s->wParams = {0};
    s->Tessellate(nullptr);
    return s;
}

// A square of side a at height z, counter-clockwise, closed.
inline std::vector<CVector> Square(double a, double z = 0) {
    return {CVector(0, 0, z, 1), CVector(a, 0, z, 1), CVector(a, a, z, 1), CVector(0, a, z, 1), CVector(0, 0, z, 1)};
}
