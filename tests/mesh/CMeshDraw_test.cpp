/*
 * Checks how a mesh is turned into pixels, at several levels. The lowest level replaces the device
 * with a recording sink, so tests can compare the exact polylines: one count per call plus the
 * points in order. Others draw through a CDC on a small bitmap, or run the software renderer, and
 * then read single pixels or rows back. The depth buffer is state shared by static CMesh calls
 * rather than owned by a mesh, so a test that allocates it must release it with RasteriseScene
 * before it ends.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/MeshEdgeSink.h"
#include "mesh/MeshHandOff.h"
#include "mesh/mesh_builders.h"
#include "mesh/render_builders.h"
#include "platform/gdi/CDC.h"

namespace {
using RecordingSink = RecordingEdgeSink;

// One entry per sink call, in drawing order: a positive entry is the number of points in a
// polyline, and -1 stands for a marked edge drawn on its own.
std::vector<int> DrawCalls(const CMesh& mesh) {
    RecordingSink sink;
    mesh.DrawEdges(sink);
    return sink.calls;
}

// The drawing point that the identity view puts on screen pixel (x, y).
std::pair<double, double> Pixel(int x, int y) {
    // Inverts screen x = x + 550 and screen y = -y - 425. Pixel(2, 2) gives (-548, -427), which
    // maps back to (2, 2).
    return {x - 550.0, -y - 425.0};
}

constexpr COLORREF kMarkGreen = RGB(19, 219, 49);

COLORREF PixelOf(const BackBufferView& view, int x, int y) {
    // The bitmap word holds red in its high byte (0xRRGGBB) while COLORREF holds it in the low
    // one, so the channels are repacked before comparing.
    const std::uint32_t v = view.At(x, y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
} // namespace

class CMeshDraw : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

TEST_F(CMeshDraw, ClosedSquareIsOnePolylineOfFivePoints) {
    CMesh mesh;
    AddChain(mesh, {Pixel(2, 2), Pixel(12, 2), Pixel(12, 12), Pixel(2, 12)}, true);
    RecordingSink sink;
    mesh.DrawEdges(sink);
    EXPECT_EQ(sink.calls, std::vector<int>{5});
    EXPECT_EQ(sink.points.front(), (CPoint{2, 2}));
    EXPECT_EQ(sink.points.back(), (CPoint{2, 2}));
}

TEST_F(CMeshDraw, LongChainIsCutIntoPolylinesOfAtMost64Points) {
    CMesh mesh;
    CVertex* previous = AddPoint(mesh, 0, 0);
    for (int i = 1; i <= 100; ++i) {
        CVertex* next = AddPoint(mesh, i, 0);
        new CEdge(previous, next);
        previous = next;
    }
    RecordingSink sink;
    mesh.DrawEdges(sink);
    // 100 edges join 101 points. The cut repeats one of them, so the counts add up to 102.
    EXPECT_EQ(sink.calls, (std::vector<int>{64, 38}));
    // The second starts again at the shared point.
    EXPECT_EQ(sink.points[63], sink.points[64]);
}

TEST_F(CMeshDraw, AChainDrawnFromItsPointsIsDrawnAsItsMesh) {
    // 150 points: runs on one pixel, a gap of a pixel, a long run past 64
    // points, a point off the view.
    std::vector<CVector4> points;
    for (int i = 0; i < 150; ++i) {
        // i / 4 is an integer division, so x stays on a column for four points (0 to 4). It then
        // goes from 40 to 78 in steps of two, falls back to 40 and advances by one.
        const double x = i < 20 ? i / 4 : i < 40 ? 2 * i : i;
        points.emplace_back(Pixel(static_cast<int>(x), i % 3).first, Pixel(0, i % 3).second, 0);
    }
    points[90] = CVector4(1e9, -1e9, 0);
    // Counts 0 and 1 have no edge, 2 has one, and 65 is one point more than a polyline holds. Only
    // the full count reaches the far point at index 90.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{65}, points.size()}) {
        CMesh mesh;
        CVertex* previous = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            CVertex* next = mesh.AppendVertex(new CVertex(points[i], static_cast<float>(i), 0, -1));
            if (previous) mesh.AppendEdge(previous, next);
            previous = next;
        }
        RecordingSink made, chain;
        mesh.DrawEdges(made);
        CMesh::DrawChainEdges(points.data(), count, chain);
        EXPECT_EQ(chain.calls, made.calls) << count;
        EXPECT_EQ(chain.points, made.points) << count;
    }
}

TEST_F(CMeshDraw, MarkedEdgeSplitsTheChainAndPixelGapsStartNewPolylines) {
    CMesh marked;
    AddChain(marked, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    marked.MarkEdge(1);
    EXPECT_EQ(DrawCalls(marked), (std::vector<int>{2, -1, 3}));

    // Touching in drawing space, one pixel apart on the screen.
    CMesh gap;
    CVertex* a = AddPoint(gap, 0, 0);
    CVertex* b = AddPoint(gap, 10.2, 0);
    CVertex* c = AddPoint(gap, 11.1, 0);
    CVertex* d = AddPoint(gap, 20, 0);
    new CEdge(a, b);
    new CEdge(c, d);
    EXPECT_EQ(DrawCalls(gap), (std::vector<int>{2, 2}));
    // Same pixel: joined.
    c->SetPosition(CVector(10.6, 0, 0));
    // 10.2 and 10.6 map to 560.2 and 560.6, which share pixel 560 because the fraction is dropped;
    // rounding would part them. The chains join although they share no vertex.
    EXPECT_EQ(DrawCalls(gap), std::vector<int>{3});
}

TEST_F(CMeshDraw, DrawsOnTheContextWithItsPenAndMarkedEdgesDashedGreen) {
    BackBufferView view(40, 40);
    CDC dc;
    dc.SelectObject(view.bitmap);
    CMesh mesh;
    AddChain(mesh, {Pixel(2, 5), Pixel(30, 5), Pixel(30, 30)});
    mesh.MarkEdge(1);
    mesh.Draw(&dc);
    EXPECT_EQ(PixelOf(view, 10, 5), RGB(0, 0, 0));
    int green = 0;
    for (int y = 5; y < 30; ++y)
        green += PixelOf(view, 30, y) == kMarkGreen;
    // The loop covers 25 rows, so a solid line would count 25.
    EXPECT_GT(green, 5);
    EXPECT_LT(green, 25); // dashed
    EXPECT_EQ(dc.GetCurrentPen().colour, RGB(0, 0, 0));
}

TEST_F(CMeshDraw, SelectedVertexMarkerIsAGreenCircleWithItsId) {
    BackBufferView view(64, 64);
    CDC dc;
    dc.SelectObject(view.bitmap);
    CMesh mesh;
    // Ids count up from 0, so seven unselected fillers off the view give the next vertex id 7.
    for (int i = 0; i < 7; ++i)
        AddPoint(mesh, Pixel(-100, -100).first, Pixel(-100, -100).second);
    CVertex* seven = AddPoint(mesh, Pixel(30, 30).first, Pixel(30, 30).second);
    ASSERT_EQ(seven->m_id, 7);
    seven->SetSelected(true);
    mesh.DrawVertexMarks(&dc);
    EXPECT_EQ(PixelOf(view, 22, 30), kMarkGreen);   // inside, left of the text
    EXPECT_EQ(PixelOf(view, 30, 15), RGB(0, 0, 0)); // the outline at the top
    EXPECT_EQ(PixelOf(view, 30, 10), RGB(255, 255, 255));
    int dark = 0; // the "7" written from the centre
    for (int y = 30; y < 44; ++y)
        for (int x = 30; x < 40; ++x)
            dark += PixelOf(view, x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 3);
}

TEST_F(CMeshDraw, DepthBufferLivesFromAllocationToTheSceneRaster) {
    // Without a view (or a back buffer) nothing is allocated.
    CMesh::AllocateDepthBuffer();
    EXPECT_FALSE(MeshHandOffState().hasDepth);

    BackBufferView view(7, 5);
    CMesh::AllocateDepthBuffer();
    const MeshHandOff& state = MeshHandOffState();
    ASSERT_TRUE(state.hasDepth);
    EXPECT_EQ(state.depthWidth, 7);
    EXPECT_EQ(state.depthHeight, 5);
    ASSERT_EQ(state.depth.size(), 35u);
    for (float d : state.depth)
        EXPECT_EQ(d, -3.4028234663852886e38f);
    EXPECT_EQ(std::numeric_limits<float>::lowest(), -3.4028234663852886e38f);

    CMesh::RasteriseScene(nullptr);
    EXPECT_FALSE(MeshHandOffState().hasDepth);
    EXPECT_TRUE(MeshHandOffState().depth.empty());
}

TEST_F(CMeshDraw, RenderSoftwarePaintsTheMeshIntoTheBackBufferInPlace) {
    UsePixelView(8, false);
    BackBufferView view(8, 8);
    CMesh mesh;
    LightingRecord light = FlatLighting(1, 0, 0);
    mesh.SetTexture(nullptr, 0, 0, &light);
    AddSquare(mesh, -2, -2, 2, 2, 0); // screen 2 to 6

    mesh.RenderSoftware(nullptr); // no depth buffer yet
    EXPECT_EQ(view.Row(3), "........");

    CMesh::AllocateDepthBuffer();
    // The same address after rendering shows that the pixels were written into the existing
    // bitmap, not into a replacement.
    const std::uint32_t* before = BitmapPixels(view.bitmap).bits;
    mesh.RenderSoftware(nullptr);
    EXPECT_EQ(BitmapPixels(view.bitmap).bits, before);
    EXPECT_EQ(view.Row(1), "........");
    // The square spans 2 to 6 on screen, but the far border is exclusive: columns and rows 2 to 5
    // are filled, 6 is not.
    EXPECT_EQ(view.Row(2), "..####..");
    EXPECT_EQ(view.Row(5), "..####..");
    EXPECT_EQ(view.Row(6), "........");
    EXPECT_EQ(view.At(3, 3), 0xFF0000u);

    // A back buffer that no longer matches the depth buffer takes no writes.
    BackBufferView resized(9, 8);
    mesh.RenderSoftware(nullptr);
    EXPECT_EQ(resized.Row(3), ".........");
    // Releases the shared depth buffer, which would otherwise outlive this test.
    CMesh::RasteriseScene(nullptr);
}
