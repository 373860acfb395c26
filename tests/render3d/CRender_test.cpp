/*
 * Paints small meshes into a 16 by 16 pixel view and checks which triangles are clipped, which
 * pixels are covered and which surface wins. Meshes are handed to the one shared renderer with
 * QueueForSoftwareRender; ClipScene then builds each mesh's clipped list, and RasteriseScene
 * paints the pass that AllocateDepthBuffer opened. The renderer's mesh list is shared state that
 * outlasts a pass, so several tests check that a mesh leaves it on destruction and is painted only
 * in passes it was queued for.
 */
#include "render3d/CRender.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/MeshHandOff.h"
#include "mesh/render_builders.h"

namespace {
constexpr int kSize = 16;
// In perspective a point at the near plane's distance lands on (x + 8, y + 8).
constexpr double kNear = 500;

// One paint pass over the given meshes.
void Paint(std::initializer_list<CMesh*> meshes) {
    // The order matters: this opens the pass, so a mesh queued before it does not count as handed
    // over, and without it nothing is painted.
    CMesh::AllocateDepthBuffer();
    for (CMesh* mesh : meshes)
        mesh->QueueForSoftwareRender();
    CMesh::RasteriseScene(nullptr);
}

// The drawing point of screen point (x, y) at the near plane.
CVertex* AtScreen(CMesh& mesh, int x, int y, double z = kNear) {
    // Takes off the 8 pixels the view adds, so x = 4 becomes -4 and lands on 4 again. This holds
    // only at z = kNear; at another depth perspective moves the point.
    return AddCorner(mesh, x - kSize / 2, y - kSize / 2, z);
}

bool InsideScreen(const CVertex* v) {
    // The upper bounds are inclusive because corners made by clipping lie exactly on x = 16 or y =
    // 16.
    return v->m_screenX >= 0 && v->m_screenX <= kSize && v->m_screenY >= 0 && v->m_screenY <= kSize;
}
} // namespace

class CRenderTest : public ::testing::Test {
protected:
    void SetUp() override { UsePixelView(kSize, true); }
    // Painting goes to the view constructed last, so a test that needs a pass on its own declares
    // another one just before it.
    BackBufferView view{kSize, kSize};
    LightingRecord red = FlatLighting(1, 0, 0);
    LightingRecord blue = FlatLighting(0, 0, 1);
};

TEST_F(CRenderTest, IsTheMeshesRendererAndListsEachMeshOnceUntilItIsDestroyed) {
    CRender& renderer = GetRenderer();
    EXPECT_EQ(MeshHandOffState().renderer, &renderer);
    auto mesh = std::make_unique<CMesh>();
    mesh->QueueForSoftwareRender();
    // Queued twice on purpose: the list must still hold the mesh once.
    mesh->QueueForSoftwareRender();
    EXPECT_EQ(renderer.Meshes(), std::vector<CMesh*>{mesh.get()});
    EXPECT_TRUE(renderer.IsInPass(mesh.get()));
    mesh.reset();
    EXPECT_TRUE(renderer.Meshes().empty());
}

TEST_F(CRenderTest, ClipSceneLendsInsideTrianglesAndCutsTheOthersAtTheSides) {
    CMesh mesh;
    CTriangle* inside =
        CTriangle::FromVertices(AtScreen(mesh, 1, 1), AtScreen(mesh, 8, 1), AtScreen(mesh, 1, 8));
    CTriangle::FromVertices(AtScreen(mesh, 20, 1), AtScreen(mesh, 30, 1),
                            AtScreen(mesh, 20, 8)); // right of x = 16
    // The long edge follows x + y = 44, so it meets x = 16 at y = 28, below the view. The cut at y
    // = 16 then replaces that corner, which is why it counts as a new vertex but belongs to no
    // final triangle.
    CTriangle::FromVertices(AtScreen(mesh, 4, 4), AtScreen(mesh, 40, 4),
                            AtScreen(mesh, 4, 40)); // crosses two sides
    CTriangle::FromVertices(AtScreen(mesh, 1, 1), AtScreen(mesh, 8, 1),
                            AddCorner(mesh, 0, 0, -10)); // behind the eye
    mesh.QueueForSoftwareRender();
    // Clipping needs no open pass: AllocateDepthBuffer is not called here, and the clipped list is
    // filled all the same.
    CMesh::ClipScene(nullptr);

    const auto& clipped = mesh.ClippedTriangles();
    // Stops the test before the indexing below if the list is too short.
    ASSERT_GE(clipped.size(), 2u);
    EXPECT_EQ(clipped[0], inside);
    EXPECT_TRUE(inside->IsBorrowed());
    // The crossing triangle becomes the square (4,4) (16,4) (16,16) (4,16),
    // fanned from its first corner.
    EXPECT_EQ(clipped.size(), 3u);
    // Starts after the lent triangle; the two left are the fan of the four-cornered square.
    for (std::size_t i = 1; i < clipped.size(); ++i) {
        EXPECT_FALSE(clipped[i]->IsBorrowed());
        EXPECT_EQ(clipped[i]->GetVertex(0)->m_screenX, 4);
        EXPECT_EQ(clipped[i]->GetVertex(0)->m_screenY, 4);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(InsideScreen(clipped[i]->GetVertex(k)));
    }
    // New corners: (16,4) and (16,28) at x = 16, then (16,16) and (4,16) at y = 16.
    EXPECT_EQ(mesh.GetClippedVertexCount(), 4);
    // Removing a lent triangle takes it out of the clipped list too.
    mesh.RemoveTriangle(0);
    // The reference taken above still names the mesh's own list, so it shows the removal.
    EXPECT_EQ(std::count(clipped.begin(), clipped.end(), inside), 0);
    mesh.ClearClipped();
}

TEST_F(CRenderTest, NewCornersCarryTheEdgeValuesAtTheCrossing) {
    CMesh mesh;
    CVertex* a = AtScreen(mesh, 4, 4);
    // The only corner outside the view, 8 pixels past x = 16, so the two edges that meet here are
    // cut.
    CVertex* b = AtScreen(mesh, 24, 4);
    CVertex* c = AtScreen(mesh, 4, 12);
    a->SetCurveParam(0);
    b->SetCurveParam(1);
    a->m_secondParam = 2;
    b->m_secondParam = 4;
    // Without a shading record the shade keeps these colours.
    b->m_shade = VertexColour{1, 0, 0, 0};
    // Set on b alone; a counts as 0 in these fields, so a value of 1 here must read 0.6 at the
    // crossing.
    b->m_highlight = VertexColour{0, 0, 1, 0};
    b->m_normal = CVector(1, 0, 0);
    b->m_texU = 1;
    b->m_colour = CCVector(0, 1, 0);
    CTriangle::FromVertices(a, b, c);
    mesh.QueueForSoftwareRender();
    CMesh::ClipScene(nullptr);
    // a to b crosses x = 16 at 12/20 of the way.
    const CVertex* crossing = nullptr;
    // The edge from b to c crosses x = 16 at y = 7.2, so y = 4 picks out the corner on the edge
    // from a to b.
    for (const auto& [id, v] : mesh.ClippedVertices())
        if (v->m_screenY == 4) crossing = v;
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->m_screenX, 16);
    EXPECT_FLOAT_EQ(crossing->CurveParam(), 0.6f);
    // 2 + 0.6 * (4 - 2) = 3.2.
    EXPECT_FLOAT_EQ(crossing->m_secondParam, 3.2f);
    EXPECT_DOUBLE_EQ(crossing->m_position.x, 16 - kSize / 2);
    EXPECT_FLOAT_EQ(crossing->m_depth, a->m_depth);
    EXPECT_FLOAT_EQ(crossing->m_shade.red, 0.6f);
    EXPECT_FLOAT_EQ(crossing->m_highlight.blue, 0.6f);
    EXPECT_DOUBLE_EQ(crossing->m_normal.x, 0.6);
    EXPECT_FLOAT_EQ(crossing->m_texU, 0.6f);
    EXPECT_DOUBLE_EQ(crossing->m_colour.green, 0.6);
    mesh.ClearClipped();
}

TEST_F(CRenderTest, NearerSurfaceWinsInPerspectiveAndInParallelProjection) {
    for (bool perspective : {true, false}) {
        for (bool nearFirst : {true, false}) {
            GetViewState().Perspective = perspective;
            // A fresh target each round, so red left by the round before cannot satisfy the
            // checks.
            BackBufferView target(kSize, kSize);
            CMesh nearer, farther;
            // Both squares cover the whole view in either projection: even at z = 900 perspective
            // only shrinks the half side of 64 to about 36 pixels, and the view needs 8. Every
            // pixel is therefore contested, and depth alone decides.
            AddSquare(nearer, -64, -64, 64, 64, 600);
            AddSquare(farther, -64, -64, 64, 64, 900);
            nearer.SetTexture(nullptr, 0, 0, &red);
            farther.SetTexture(nullptr, 0, 0, &blue);
            if (nearFirst)
                Paint({&nearer, &farther});
            else
                Paint({&farther, &nearer});
            EXPECT_EQ(target.At(7, 7), 0xFF0000u) << perspective << nearFirst;
            EXPECT_EQ(target.At(0, 14), 0xFF0000u) << perspective << nearFirst;
        }
    }
}

TEST_F(CRenderTest, TriangleCrossingTheImageEdgeIsClippedWithoutWritesOutside) {
    CMesh mesh;
    mesh.SetTexture(nullptr, 0, 0, &red);
    CTriangle::FromVertices(AtScreen(mesh, 4, 4), AtScreen(mesh, 40, 4), AtScreen(mesh, 4, 40));
    CTriangle::FromVertices(AtScreen(mesh, -30, -2), AtScreen(mesh, 2, -2), AtScreen(mesh, 2, 50));
    Paint({&mesh});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool first = x >= 4 && y >= 4;
            // The slanted side of the second triangle passes x = 0 at y = 46.75, below the last
            // row, so columns 0 and 1 are filled from top to bottom. Column 2 begins on its right
            // side and stays out.
            const bool second = x <= 1;
            EXPECT_EQ(view.At(x, y), first || second ? 0xFF0000u : kWhitePixel) << x << "," << y;
        }
    }
    EXPECT_TRUE(mesh.ClippedTriangles().empty()); // the pass's pieces are gone
}

TEST_F(CRenderTest, OnlyMeshesHandedOverInThisPassArePainted) {
    CMesh shown, hidden;
    // On screen the squares span 2 to 6 and 10 to 14, so the two pixels checked each lie in one of
    // them.
    AddSquare(shown, -6, -6, -2, -2, kNear);
    AddSquare(hidden, 2, 2, 6, 6, kNear);
    shown.SetTexture(nullptr, 0, 0, &red);
    hidden.SetTexture(nullptr, 0, 0, &blue);
    Paint({&shown, &hidden});
    EXPECT_EQ(view.At(3, 3), 0xFF0000u);
    EXPECT_EQ(view.At(11, 11), 0x0000FFu);

    BackBufferView next(kSize, kSize);
    Paint({&shown});
    EXPECT_EQ(next.At(3, 3), 0xFF0000u);
    EXPECT_EQ(next.At(11, 11), kWhitePixel);
    // Being listed is not enough to be painted: hidden is still in the list, but was not queued
    // for the second pass.
    EXPECT_EQ(GetRenderer().Meshes().size(), 2u);
}

TEST_F(CRenderTest, NothingIsDrawnWithoutADepthBufferOrForInvalidVertices) {
    CMesh mesh;
    mesh.SetTexture(nullptr, 0, 0, &red);
    AddSquare(mesh, -6, -6, 6, 6, kNear);
    mesh.QueueForSoftwareRender();
    GetRenderer().Rasterise(nullptr); // no pass open
    // Row 8 runs through the middle of the square, which spans 2 to 14 on screen, so a painted
    // square would show here.
    EXPECT_EQ(view.Row(8), std::string(kSize, '.'));

    CMesh broken;
    broken.SetTexture(nullptr, 0, 0, &red);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad corner per triangle, first not a number, then behind the eye; the two valid corners
    // must not let any of it through.
    CTriangle::FromVertices(AddCorner(broken, nan, 0, kNear), AtScreen(broken, 8, 1), AtScreen(broken, 1, 8));
    CTriangle::FromVertices(AddCorner(broken, 0, 0, -kNear), AtScreen(broken, 8, 1), AtScreen(broken, 1, 8));
    Paint({&broken});
    for (int y = 0; y < kSize; ++y)
        EXPECT_EQ(view.Row(y), std::string(kSize, '.'));
}

TEST_F(CRenderTest, EdgeSharedAcrossTheSideIsCoveredOnceAfterClipping) {
    // The square from (4, 4) to (30, 12) cut along its diagonal, which crosses x = 16.
    auto half = [this](bool upper) {
        auto mesh = std::make_unique<CMesh>();
        mesh->SetTexture(nullptr, 0, 0, &red);
        CVertex* a = AtScreen(*mesh, 4, 4);
        CVertex* c = AtScreen(*mesh, 30, 12);
        CTriangle::FromVertices(a, upper ? AtScreen(*mesh, 30, 4) : AtScreen(*mesh, 4, 12), c);
        return mesh;
    };
    BackBufferView upperView(kSize, kSize);
    auto upper = half(true);
    Paint({upper.get()});
    BackBufferView lowerView(kSize, kSize);
    auto lower = half(false);
    // The upper mesh is still alive and listed, but it is not queued for this pass, so lowerView
    // shows the lower half alone.
    Paint({lower.get()});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Counts how many halves painted the pixel: 0 inside the square would be a gap along
            // the cut, 2 an overlap.
            const int covered = (upperView.At(x, y) != kWhitePixel) + (lowerView.At(x, y) != kWhitePixel);
            // Row 12 lies on the bottom edge and is not covered, so the last row is 11.
            const bool inSquare = x >= 4 && y >= 4 && y <= 11;
            EXPECT_EQ(covered, inSquare ? 1 : 0) << x << "," << y;
        }
    }
}

TEST_F(CRenderTest, SurfaceOverTheWholeViewPaintsEveryPixelExactlyOnce) {
    // A square exactly on the view's edges and one reaching past them, each
    // cut along its diagonal; the halves are painted in passes of their own.
    for (int margin : {0, 5}) {
        auto half = [this, margin](bool upper) {
            auto mesh = std::make_unique<CMesh>();
            mesh->SetTexture(nullptr, 0, 0, &red);
            // With margin 5 the corners are at -5 and 21, so clipping cuts at all four sides; with
            // 0 they lie at 0 and 16 and nothing sticks out.
            const int lo = -margin, hi = kSize + margin;
            CVertex* a = AtScreen(*mesh, lo, lo);
            CVertex* c = AtScreen(*mesh, hi, hi);
            CTriangle::FromVertices(a, upper ? AtScreen(*mesh, hi, lo) : AtScreen(*mesh, lo, hi), c);
            return mesh;
        };
        BackBufferView upperView(kSize, kSize);
        auto upper = half(true);
        Paint({upper.get()});
        BackBufferView lowerView(kSize, kSize);
        auto lower = half(false);
        Paint({lower.get()});
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int covered =
                    (upperView.At(x, y) != kWhitePixel) + (lowerView.At(x, y) != kWhitePixel);
                // The pixels most at risk are those on the diagonal, such as (7,7), which both
                // halves touch.
                EXPECT_EQ(covered, 1) << margin << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(CRenderTest, MeshDestroyedDuringThePassIsNotPainted) {
    auto mesh = std::make_unique<CMesh>();
    mesh->SetTexture(nullptr, 0, 0, &red);
    AddSquare(*mesh, -6, -6, 6, 6, kNear);
    CMesh::AllocateDepthBuffer();
    mesh->QueueForSoftwareRender();
    // Destroyed between queueing and painting. The renderer lists plain pointers, so the mesh has
    // to leave the list here or RasteriseScene would follow a dangling one.
    mesh.reset();
    CMesh::RasteriseScene(nullptr);
    EXPECT_EQ(view.Row(8), std::string(kSize, '.'));
    EXPECT_TRUE(GetRenderer().Meshes().empty());
}
