#include "platform/render/IRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Implements only what an interface must, and records the calls that the base
// behaviours make.
class Recorder : public vrk::IRenderer {
public:
    std::vector<std::string> calls;

    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    void Clear(const RgbaColor&) override {}
    void SetTransform(const Matrix2D&) override {}
    void PushTransform() override {}
    void PopTransform() override {}
    void StrokePolyline(const PointD*, std::size_t count, const PaintStyle&) override {
        calls.push_back("StrokePolyline " + std::to_string(count));
    }
    void FillPolygon(const PointD*, std::size_t, const FillStyle&, const PaintStyle*) override {}
    void StrokeBezier(const PointD*, std::size_t, const PaintStyle&) override {}
    void DrawEllipse(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawRectangle(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawDot(const PointD&, const RgbaColor&) override {}
    void FillPath(const PathGeometry&, const FillStyle&) override {}
    void StrokePath(const PathGeometry&, const PaintStyle&) override {}
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return {}; }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
    void PushOpacity(float opacity) override { calls.push_back("PushOpacity " + std::to_string(opacity)); }
};

} // namespace

TEST(IRendererTest, FadesFallBackToPlainLayersAndDashedPolylinesToPolylines) {
    Recorder r;
    const PointD points[] = {{0, 0}, {10, 0}, {10, 10}};
    r.PushGradientOpacity(points[0], points[1], 0.25f, 1.0f, true);
    int owner = 0;
    r.PushPathFade(&owner, 1, points, 3, RectD(), 0.5f, 1.0f);
    r.StrokeDashedPolyline(points, 3, PaintStyle());
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"PushOpacity 0.250000", "PushOpacity 0.500000", "StrokePolyline 3"}));
    const Matrix2D identity = r.GetTransform();
    EXPECT_EQ(identity.m11, 1.0);
    EXPECT_EQ(identity.dx, 0.0);
}
