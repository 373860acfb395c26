// Surfaces sampled again: smoothing, volumes from surfaces, the older sphere
// and box meshes and the one-vertex evaluation.

#include "figures/surfaces/SurfaceSmoothing.h"

#include "figures/surfaces/SurfaceBuilding.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "figures/surfaces/surface_bands.h"
#include "figures/surfaces/surface_profiles.h"
#include "geometry/identity_view.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class SurfaceSmoothingTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        ResetSurfaceSettings();
    }
    void TearDown() override { ResetSurfaceSettings(); }
};

// A loft between two lines, thick when thickness is not 0, tessellated at its
// default counts (U = 150).
std::unique_ptr<CBezier> Loft(float thickness) {
    std::vector<std::unique_ptr<CBezier>> profiles;
    profiles.push_back(LineProfile(CVector(-100, -50, 0, 1), CVector(100, -50, 0, 1)));
    profiles.push_back(LineProfile(CVector(-100, 50, 0, 1), CVector(100, 80, 20, 1)));
    auto s = std::make_unique<CBezier>();
    if (!s->BuildSurface("loft", Pointers(profiles), 2, thickness)) return nullptr;
    s->Tessellate(nullptr);
    return s;
}

TEST_F(SurfaceSmoothingTest, NewCountsGiveTheTessellationsMesh) {
    auto s = Loft(0.0f);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->uSampleCount, 4);
    const int V = s->vSampleCount;

    ASSERT_TRUE(SmoothSurface(s.get(), 4, -1, -1));
    EXPECT_EQ(s->uSampleCount, 4);
    EXPECT_EQ(s->vSampleCount, V) << "-1 keeps a count";
    const CMesh& mesh = s->GetMesh();
    EXPECT_EQ(mesh.GetVertexCount(), 5 * (V + 1));
    EXPECT_EQ(mesh.GetEdgeCount(), 5 * 4 * V);
    EXPECT_EQ(mesh.GetTriangleCount(), 2 * 4 * V);
    for (int k = 0; k <= 4; ++k) {
        const CVertex* vertex = mesh.GetVertex(k);
        ASSERT_NE(vertex, nullptr);
        const double u = s->uMin + (s->uMax - s->uMin) * k / 4;
        EXPECT_EQ(vertex->CurveParam(), static_cast<float>(u)) << k;
        const CVector p = GridPoint(*s, u, s->vMin);
        EXPECT_NEAR(Distance(vertex->GetPosition(), p), 0.0, 1e-9) << k;
    }

    // All three kept: the last samples stand at the ends of the ranges.
    ASSERT_TRUE(SmoothSurface(s.get(), -1, -1, -1));
    EXPECT_EQ(mesh.GetVertexCount(), 5 * (V + 1));
    const CVertex* last = mesh.GetVertex(5 * (V + 1) - 1);
    EXPECT_EQ(last->CurveParam(), static_cast<float>(s->uMax));
    EXPECT_EQ(last->m_secondParam, static_cast<float>(s->vMax));
}

TEST_F(SurfaceSmoothingTest, AFlatWDropsTheSideFacesAndBadCountsChangeNothing) {
    auto s = Loft(5.0f);
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->wSampleCount, 0);
    ASSERT_TRUE(SmoothSurface(s.get(), 6, 3, 0));
    EXPECT_EQ(s->GetMesh().GetTriangleCount(), 2 * 6 * 3) << "only the face at w index 0";
    EXPECT_EQ(s->GetMesh().GetVertexCount(), 7 * 4);

    const int triangles = s->GetMesh().GetTriangleCount();
    struct Bad {
        int u, v, w;
    };
    for (const Bad b : {Bad{-2, -1, -1}, Bad{-1, -7, 0}, Bad{1 << 13, 1 << 12, -1}, Bad{INT32_MAX, 0, 0}}) {
        EXPECT_FALSE(SmoothingCountsFit(*s, b.u, b.v, b.w));
        EXPECT_FALSE(SmoothSurface(s.get(), b.u, b.v, b.w));
        EXPECT_EQ(s->uSampleCount, 6);
        EXPECT_EQ(s->GetMesh().GetTriangleCount(), triangles);
    }
}

TEST_F(SurfaceSmoothingTest, AVolumeStacksLayersAndSamplesSixteenBySixteenByThree) {
    auto s = Loft(8.0f);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->wControlCount, 1);
    ASSERT_TRUE(s->volumeGridPending);
    const std::size_t layer = (static_cast<std::size_t>(s->uControlCount) + 1) * (s->vControlCount + 1);
    const std::vector<CVector> first(s->controlGrid.begin(),
                                     s->controlGrid.begin() + static_cast<long>(layer));
    MakeVolumeFromSurface(s.get(), nullptr);
    EXPECT_TRUE(s->isVolume);
    EXPECT_FALSE(s->IsSurface());
    EXPECT_FALSE(s->volumeGridPending);
    for (std::size_t p = 0; p < layer; ++p)
        EXPECT_DOUBLE_EQ(s->controlGrid[layer + p].z, first[p].z + 50) << p;
    ASSERT_EQ(s->evalPoints.size(), 768u);
    const CVector end = GridPoint(*s, s->uMax, s->vMax, s->vMax);
    EXPECT_NEAR(Distance(s->evalPoints[767], end), 0.0, 1e-9);
    EXPECT_EQ(s->sampleEnd, 15);
    EXPECT_EQ(s->volumePoints1.size(), 768u);
    EXPECT_EQ(s->volumePoints2.size(), 768u);
    // Its mesh: the six faces over the samples.
    EXPECT_EQ(s->GetMesh().GetVertexCount(), 768);
    EXPECT_EQ(s->GetMesh().GetTriangleCount(), SurfaceCellTriangleCount(15, 15, 2));

    const std::vector<CVector> grid = s->controlGrid;
    const std::vector<CVector> samples = s->evalPoints;
    s->uSampleCount = 3;
    MakeVolumeFromSurface(s.get(), nullptr);
    EXPECT_EQ(s->uSampleCount, 15);
    EXPECT_EQ(s->controlGrid.size(), grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i)
        ASSERT_TRUE(s->controlGrid[i].Equals(grid[i]));
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_TRUE(s->evalPoints[i].Equals(samples[i]));

    // Three further layers: +50, +100, +150.
    auto deep = Band(Square(100), 0);
    deep->wControlCount = 3;
    deep->wDegree = 1;
    MakeVolumeFromSurface(deep.get(), nullptr);
    for (int k = 1; k <= 3; ++k)
        EXPECT_DOUBLE_EQ(deep->controlGrid[static_cast<std::size_t>(10 * k + 7)].z, 50.0 * k);
}

TEST_F(SurfaceSmoothingTest, TheOlderSphereMeshesAndTheVertexTask) {
    CBezier a;
    CMesh empty;
    a.BuildOriginSphereMesh(&empty);
    EXPECT_EQ(empty.GetVertexCount(), 16);
    EXPECT_EQ(empty.GetEdgeCount(), 45);
    EXPECT_EQ(empty.GetTriangleCount(), 18);
    for (int id = 0; id < 16; ++id)
        EXPECT_NE(empty.GetVertex(id), nullptr);

    CBezier b;
    CMesh behind;
    for (int i = 0; i < 10; ++i)
        behind.AddVertex(new CVertex(CVector(i, 0, 0, 1), 0, 0, -1));
    b.BuildSphereMesh(&behind, CVector(5, 6, 7, 1));
    EXPECT_EQ(behind.GetVertexCount(), 64);
    EXPECT_EQ(behind.GetEdgeCount(), 200);
    EXPECT_EQ(behind.GetTriangleCount(), 80);
    for (int id = 10; id < 64; ++id)
        ASSERT_NE(behind.GetVertex(id), nullptr) << id;
    // The samples at u = 0 lie at a pole, 3 from the centre.
    const CVertex* pole = behind.GetVertex(10);
    EXPECT_NEAR(Distance(pole->GetPosition(), CVector(5, 6, 7, 1)), 3.0, 1e-9);
    ASSERT_NE(b.shadingRecord, nullptr);
    EXPECT_DOUBLE_EQ(b.shadingRecord->colour6.red, b.shadingRecord->colour4.red / 255.0);
    EXPECT_DOUBLE_EQ(b.shadingRecord->colour1.green, 0.5);

    // One vertex evaluated again after its grid moved.
    auto s = Loft(0.0f);
    ASSERT_NE(s, nullptr);
    for (CVector& p : s->controlGrid)
        p.z += 3;
    const int i = 7, j = 1;
    auto task = std::make_unique<SurfaceVertexTask>();
    task->i = i, task->j = j, task->surface = s.get();
    EXPECT_EQ(EvaluateSurfaceVertexTask(std::move(task)), 0);
    const CVertex* moved = s->GetMesh().GetVertex((s->uSampleCount + 1) * j + i);
    const CVector expected =
        EvaluateNurbsSurfacePoint(s->uDegree, s->vDegree, s->controlGrid, s->uControlCount, s->vControlCount,
                                  s->uParams[i], s->vParams[j], s->uKnots, s->vKnots);
    EXPECT_NEAR(Distance(moved->GetPosition(), expected), 0.0, 1e-12);
    EXPECT_EQ(moved->m_id, (s->uSampleCount + 1) * j + i);

    CBezier box;
    CMesh target;
    BuildSampleBoxMesh(&box, &target);
    EXPECT_EQ(target.GetVertexCount(), 4);
    EXPECT_EQ(target.GetTriangleCount(), 2);
}

} // namespace
