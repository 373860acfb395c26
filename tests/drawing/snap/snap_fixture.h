#pragma once
// Figures and a canvas for the snap engine's tests. Under the identity view
// one drawing unit is one screen unit and one pixel; the canvas shows the
// drawing origin at pixel (200, 150).

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/display_figures.h"
#include "drawing/drawing_figures.h"
#include "figures/base/CFigure.h"

inline std::unique_ptr<CFigure> SnapLine(double x1, double y1, double x2, double y2) {
    auto figure = std::make_unique<CFigure>();
    figure->SetMeshFromPolylines({{CVector(x1, y1, 0), CVector(x2, y2, 0)}});
    return figure;
}

struct SnapCanvas : DisplayCanvas {
    std::vector<std::uint32_t> blank = Snapshot();
    bool IsBlank() const { return Snapshot() == blank; }
    // A repaint: the picture is white again.
    void Repaint() {
        const int rop = dc.SetROP2(R2_COPYPEN);
        CPoint corner = CVector(0, 0, 0).ToScreenPoint();
        dc.FillSolidRect(corner.x - 200, corner.y - 150, width, height, 0xFFFFFF);
        dc.SetROP2(rop);
    }
};
