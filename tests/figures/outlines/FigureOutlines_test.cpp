#include "figures/outlines/FigureOutlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/CAABB.h"
#include "mesh/mesh_builders.h"
#include "support/vector_expect.h"

namespace {

TEST(MeshEdgeChains, ClosedTriangleEndsWithItsFirstVertex) {
    CMesh mesh;
    const auto v = AddChain(mesh, {{0, 0}, {10, 0}, {0, 10}}, true);
    const auto chains = MeshEdgeChains(mesh);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0], (std::vector<CVertex*>{v[0], v[1], v[2], v[0]}));
    const auto lists = MeshOutlinePolylines(mesh);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 4u);
    ExpectPoint(lists[0][3], 0, 0);
    ExpectPoint(lists[0][1], 10, 0);
}

TEST(MeshEdgeChains, SeparateSegmentsGiveOneChainEach) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {1, 0}});
    AddChain(mesh, {{5, 5}, {6, 5}});
    const auto lists = MeshOutlinePolylines(mesh);
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0].size(), 2u);
    ASSERT_EQ(lists[1].size(), 2u);
    ExpectPoint(lists[1][0], 5, 5);
    ExpectPoint(lists[1][1], 6, 5);
}

TEST(MeshEdgeChains, BranchTakesTheFirstListedEdgeAndStartsAnotherChainLater) {
    // 0 -> 1, then from 1 two edges: to 2 (listed first) and to 3.
    CMesh mesh;
    CVertex* a = AddPoint(mesh, 0, 0);
    CVertex* b = AddPoint(mesh, 1, 0);
    CVertex* c = AddPoint(mesh, 2, 0);
    CVertex* d = AddPoint(mesh, 1, 1);
    new CEdge(a, b);
    new CEdge(b, c);
    new CEdge(b, d);
    const auto chains = MeshEdgeChains(mesh);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0], (std::vector<CVertex*>{a, b, c}));
    EXPECT_EQ(chains[1], (std::vector<CVertex*>{b, d}));
}

TEST(MeshEdgeChains, EmptyMeshGivesNoChains) {
    CMesh mesh;
    AddPoint(mesh, 1, 1);
    EXPECT_TRUE(MeshEdgeChains(mesh).empty());
}

TEST(ToClipperPath, ClosedSquareDropsTheRepeatedPoint) {
    bool closed = false;
    const auto path = ToClipperPath({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0),
                                     CVector(0, 0, 0)},
                                    closed);
    ASSERT_TRUE(path);
    EXPECT_TRUE(closed);
    EXPECT_EQ(*path, (GridPath{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
}

TEST(ToClipperPath, ThreePointsAreNeverClosedAndDuplicatesAreDropped) {
    bool closed = true;
    const auto path = ToClipperPath({CVector(0, 0, 0), CVector(0.0004, 0, 0), CVector(0, 0, 0)}, closed);
    ASSERT_TRUE(path);
    EXPECT_FALSE(closed);
    EXPECT_EQ(*path, (GridPath{{0, 0}}));
    const auto half = ToClipperPath({CVector(-0.0005, 1.0006, 0)}, closed);
    ASSERT_TRUE(half);
    EXPECT_EQ(*half, (GridPath{{0, 1001}}));
}

TEST(ToClipperPath, RefusesCoordinatesItCannotConvert) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const CVector& bad : {CVector(nan, 0, 0), CVector(0, inf, 0), CVector(-inf, 0, 0), CVector(5e15, 0, 0),
                               CVector(0, -1e300, 0)}) {
        bool closed = true;
        EXPECT_FALSE(ToClipperPath({CVector(0, 0, 0), bad, CVector(1, 1, 0)}, closed));
        EXPECT_FALSE(closed);
    }
    bool closed = false;
    EXPECT_TRUE(ToClipperPath({CVector(4e15, -4e15, 0)}, closed));
}

TEST(BoxScreenExtent, ProjectsTheCornersAndWidensAFlatBox) {
    UseIdentityView();
    CAABB box;
    box.Update(CVector(0, 0, 0));
    box.Update(CVector(10, 20, 0));
    double x, y, w, h;
    BoxScreenExtent(box, x, y, w, h);
    EXPECT_NEAR(x, 550, 1e-9);
    EXPECT_NEAR(y, -445, 1e-9);
    EXPECT_NEAR(w, 10, 1e-9);
    EXPECT_NEAR(h, 20, 1e-9);
    CAABB flat;
    flat.Update(CVector(3, 3, 0));
    BoxScreenExtent(flat, x, y, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

TEST(RoundScaled, RoundsHalfUpAndStaysInRange) {
    EXPECT_EQ(RoundScaled(5, 1.5), 8);
    EXPECT_EQ(RoundScaled(3, 1.5), 5);
    EXPECT_EQ(RoundScaled(-3, 1.5), -4);
    EXPECT_EQ(RoundScaled(7, 1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundScaled(7, -1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundScaled(7, std::nan("")), 0);
}

} // namespace
