#pragma once
// The filled closed line of the cutting and clip benchmarks: n points of a
// circle of radius r about (cx, cy), its radius waving by `wave` forty times
// round.
#include <cmath>
#include <cstddef>
#include <memory>

#include "drawing/OutlineGeometry.h"
#include "figures/lines/CLine.h"

inline std::unique_ptr<CLine> WavyRing(int n, double cx, double cy, double r, double wave) {
    OutlinePoints loop;
    loop.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double rr = r + wave * std::sin(a * 40);
        loop.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a), 0.0, 1.0);
    }
    loop.push_back(loop.front());
    auto line = std::make_unique<CLine>();
    line->SetMeshFromPolylines({loop});
    line->SetFilled(1);
    line->Refresh();
    return line;
}
