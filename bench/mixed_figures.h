#pragma once
// The figure mix of the export benchmarks: half lines, a fifth circles, a
// tenth each arcs, closed polylines and blocks of four lines, spread over a
// 1000 x 800 field; without blocks, lines in their place (the mix of the big
// drawing of the memory and first-frame benchmarks: 60 % lines).

#include <memory>
#include <vector>

#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/lines/CLine.h"

inline CVector MixedAt(int i) { return CVector(-500.0 + (i * 37) % 1000, -400.0 + (i * 53) % 800, 0); }

inline std::unique_ptr<CFigure> MixedFigure(int i, bool blocks = true) {
    const CVector a = MixedAt(i);
    switch (i % 10) {
    case 0:
    case 1:
        return CCercle::FromCentreRadius(a, 3.0f + static_cast<float>(i % 7));
    case 2: {
        auto arc = std::make_unique<CCercle>();
        // As the drawing makes arcs (CDraw::CreateArc): sampled by their first build.
        MakeArcCurveDeferred(arc.get(), a, CVector(a.x + 4, a.y, 0), 0.3 + 0.1 * (i % 20));
        return arc;
    }
    case 3:
        return std::make_unique<CLine>(std::vector<CVector>{a, CVector(a.x + 5, a.y, 0), CVector(a.x + 5, a.y + 4, 0),
                                                            CVector(a.x, a.y + 4, 0), a});
    case 4: {
        if (!blocks) break;
        auto block = std::make_unique<CLibS>("Box");
        for (int k = 0; k < 4; ++k) {
            const CLine side(CVector(a.x + k, a.y, 0), CVector(a.x + k + 1, a.y + 2, 0));
            block->AddChild(&side);
        }
        return block;
    }
    default: break;
    }
    return std::make_unique<CLine>(a, CVector(a.x + 8.125, a.y + 5.5, 0));
}
