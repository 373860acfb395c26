#pragma once
// A plain figure for the picking, handle, highlight and drag tests: its
// protected state made public, and counts of the operations the interactive
// code calls through the slots (each still runs the base operation).

#include <vector>

#include "figures/base/CFigure.h"
#include "mesh/mesh_builders.h"
#include "platform/gdi/CDC.h"

struct PickProbe : CFigure {
    using CFigure::Rare;
    using CFigure::m_box;
    using CFigure::m_embedded;
    using CFigure::m_filled;
    using CFigure::m_fillRgb;
    using CFigure::FramePoints;
    using CFigure::m_groupSelected;
    using CFigure::m_handleHit;
    using CFigure::m_handleHover;
    using CFigure::m_handlesOn;
    using CFigure::m_handleState;
    using CFigure::m_highlightState;
    using CFigure::m_layer;
    using CFigure::Names;
    using CFigure::NameRecord;
    using CFigure::OutlineList;
    using CFigure::m_outline2;
    using CFigure::m_outlineCursorA;
    using CFigure::m_penStyle;
    using CFigure::m_penWidth;
    using CFigure::m_picked;
    using CFigure::m_pivotShown;
    using CFigure::m_redrawMark;
    using CFigure::m_refPoint;
    using CFigure::m_rotation;
    using CFigure::m_selected;
    using CFigure::m_selectState;
    using CFigure::m_strokeBrush;
    using CFigure::m_suppressHighlight;
    using CFigure::m_transformMode;

    // Draws its mesh with the context's pen when drawDraws is set.
    bool drawDraws = false;
    int draws = 0;
    int highlights = 0;
    int afterTransforms = 0;
    int handleDraws = 0;
    std::vector<int> scaleAxes;
    std::vector<int> rotateAxes;

    void Draw(CDC* dc) override {
        ++draws;
        if (drawDraws && dc != nullptr) GetMesh().Draw(dc);
    }
    int DrawHighlight(CDC* dc) override {
        ++highlights;
        return CFigure::DrawHighlight(dc);
    }
    void AfterTransform(CDC* dc) override {
        ++afterTransforms;
        CFigure::AfterTransform(dc);
    }
    void DrawTransformHandles(CDC* dc, CVector a, CVector b) override {
        ++handleDraws;
        CFigure::DrawTransformHandles(dc, a, b);
    }
    void ScaleByHandle(int axis, CVector from, CVector to) override {
        scaleAxes.push_back(axis);
        CFigure::ScaleByHandle(axis, from, to);
    }
    void RotateToward(int axis, CVector unused, CVector target) override {
        rotateAxes.push_back(axis);
        CFigure::RotateToward(axis, unused, target);
    }
    int transforms() const { return static_cast<int>(scaleAxes.size() + rotateAxes.size()); }
};

// A polyline through the points (curve parameters 0, 1, ...), then a refresh.
inline void GivePolyline(PickProbe& figure, std::initializer_list<std::pair<double, double>> points,
                         bool closed = false) {
    AddChain(figure.GetMesh(), points, closed);
    figure.Refresh();
}

// The drawing point that the identity view puts on screen pixel (x, y).
inline CVector AtPixel(double x, double y) {
    return CVector(x - 550.0, -y - 425.0, 0.0);
}
