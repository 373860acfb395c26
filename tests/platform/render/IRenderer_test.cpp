/*
 * Calls default methods of the renderer interface on a subclass that supplies only the overrides,
 * and checks which of those overrides they end in. Polylines and opacity layers are logged as text
 * in one list, and stroked paths are copied into another. Each test drives its own recorder and
 * then reads these logs, so entries are expected in call order.
 */
#include "platform/render/IRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    void StrokePath(const PathGeometry& path, const PaintStyle&) override { stroked.push_back(path); }
    std::vector<PathGeometry> stroked;
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return {}; }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
    // std::to_string prints a float with six decimals, so 0.25 is logged as "PushOpacity
    // 0.250000".
    void PushOpacity(float opacity) override { calls.push_back("PushOpacity " + std::to_string(opacity)); }
};

} // namespace

TEST(IRendererTest, FadesFallBackToPlainLayersAndDashedPolylinesToPolylines) {
    Recorder r;
    const PointD points[] = {{0, 0}, {10, 0}, {10, 10}};
    r.PushGradientOpacity(points[0], points[1], 0.25f, 1.0f, true);
    int owner = 0;
    // The expected layers carry the first of the two opacities: 0.25 from 0.25 and 1.0 above, 0.5
    // from 0.5 and 1.0 here.
    r.PushPathFade(&owner, 1, points, 3, RectD(), 0.5f, 1.0f);
    r.StrokeDashedPolyline(points, 3, PaintStyle());
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{"PushOpacity 0.250000", "PushOpacity 0.500000", "StrokePolyline 3"}));
    // GetTransform is not overridden, so this reads the base answer.
    const Matrix2D identity = r.GetTransform();
    EXPECT_EQ(identity.m11, 1.0);
    EXPECT_EQ(identity.dx, 0.0);
}

// Outlines held in single precision go to StrokePath one by one, each with
// its kinds and the points they take, in turn.
TEST(IRendererTest, SinglePrecisionOutlinesFallBackToStrokePathOfEach) {
    Recorder r;
    const std::uint8_t kinds[] = {kPathMoveTo, kPathLineTo, kPathBezierTo, kPathClose, 4, kPathLineTo};
    const float coords[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0.5f, -0.25f};
    // Each piece gives its first kind, its number of kinds and its first float. The first piece
    // uses 2 floats for the move, 2 for the line, 6 for the curve and none for the close or kind
    // 4, so the second starts at float 10.
    const vrk::IRenderer::SinglePathPiece pieces[] = {{0, 5, 0}, {5, 1, 10}};
    r.StrokeSinglePaths(kinds, coords, pieces, 2, PaintStyle{});
    ASSERT_EQ(r.stroked.size(), 2u);
    const PathSegmentList& first = r.stroked[0].segments;
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].kind, kPathMoveTo);
    EXPECT_EQ(first[0].p0.x, 1.0);
    // A move has one point, yet p2 must hold it as well as p0.
    EXPECT_EQ(first[0].p2.y, 2.0);
    EXPECT_EQ(first[1].p0.y, 4.0);
    EXPECT_EQ(first[2].kind, kPathBezierTo);
    EXPECT_EQ(first[2].p0.x, 5.0);
    EXPECT_EQ(first[2].p1.x, 7.0);
    EXPECT_EQ(first[2].p2.y, 10.0);
    EXPECT_EQ(first[3].kind, kPathClose);
    // A kind outside the named ones passes through unchanged and takes no coordinates.
    EXPECT_EQ(first[4].kind, 4);
    ASSERT_EQ(r.stroked[1].segments.size(), 1u);
    EXPECT_EQ(r.stroked[1].segments[0].kind, kPathLineTo);
    EXPECT_EQ(r.stroked[1].segments[0].p0.x, 0.5);
    EXPECT_EQ(r.stroked[1].segments[0].p0.y, -0.25);
}
