/*
 * Lets code that draws through vrk::IRenderer run without output; no override keeps anything, so
 * no call changes what a later one does.
 */
#pragma once
#include <cstddef>
#include <string>

#include "platform/render/IRenderer.h"

// Takes every call and draws nothing.
struct NullRenderer : vrk::IRenderer {
    // Both report success unconditionally, even for an EndDraw without a BeginDraw.
    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    void Clear(const RgbaColor&) override {}
    void SetTransform(const Matrix2D&) override {}
    // No stack is kept, so unbalanced pushes and pops go unnoticed here.
    void PushTransform() override {}
    void PopTransform() override {}
    // The points are never read, so pointer and count have no effect.
    void StrokePolyline(const PointD*, std::size_t, const PaintStyle&) override {}
    void FillPolygon(const PointD*, std::size_t, const FillStyle&, const PaintStyle*) override {}
    void StrokeBezier(const PointD*, std::size_t, const PaintStyle&) override {}
    void DrawEllipse(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawRectangle(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawDot(const PointD&, const RgbaColor&) override {}
    void FillPath(const PathGeometry&, const FillStyle&) override {}
    void StrokePath(const PathGeometry&, const PaintStyle&) override {}
    // Returns the same default RectD for every string and style, so positions computed from it
    // don't follow the text.
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return {}; }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
};
