#pragma once
// Small figures and a fake layer list for the drawing's tests.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drawing/LayerListControl.h"
#include "figures/base/CFigure.h"
#include "geometry/ViewState.h"

// A plain figure holding a closed square outline of the given corner and side.
inline std::unique_ptr<CFigure> MakeSquare(double x, double y, double side = 10.0) {
    auto figure = std::make_unique<CFigure>();
    figure->SetMeshFromPolylines({{CVector(x, y, 0), CVector(x + side, y, 0), CVector(x + side, y + side, 0),
                                   CVector(x, y + side, 0), CVector(x, y, 0)}});
    return figure;
}

// A layer list control whose rows are plain data.
struct FakeLayerList : LayerListControl {
    std::vector<std::pair<std::string, int>> rows;
    bool refuse = false;

    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    std::string GetItemText(int row) const override { return rows.at(static_cast<std::size_t>(row)).first; }
    int GetItemImage(int row) const override { return rows.at(static_cast<std::size_t>(row)).second; }
    bool InsertItem(int row, const std::string& text, int image) override {
        if (refuse || row < 0 || row > GetItemCount()) return false;
        rows.insert(rows.begin() + row, {text, image});
        return true;
    }
    void SetItemImage(int row, int image) override { rows.at(static_cast<std::size_t>(row)).second = image; }
    void DeleteAllItems() override { rows.clear(); }
};

// Whether two view states hold the same matrices and window (padding aside).
inline bool SameViewState(const ViewState& a, const ViewState& b) {
    const auto same = [](const double x[4][4], const double y[4][4]) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (x[i][j] != y[i][j]) return false;
        return true;
    };
    return same(a.Transform, b.Transform) && same(a.InverseTransform, b.InverseTransform) &&
           same(a.InverseCamera, b.InverseCamera) && same(a.Camera, b.Camera) && a.NearPlane == b.NearPlane &&
           a.FarPlane == b.FarPlane && a.WindowRight == b.WindowRight && a.WindowLeft == b.WindowLeft &&
           a.WindowTop == b.WindowTop && a.WindowBottom == b.WindowBottom && a.ViewportCornerX == b.ViewportCornerX &&
           a.ViewportCornerY == b.ViewportCornerY && a.Perspective == b.Perspective &&
           a.ProjectionPlane == b.ProjectionPlane;
}
