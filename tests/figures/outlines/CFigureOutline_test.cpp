/*
 * Checks how a figure derives its box, outline, grips and frame points from its mesh, and how
 * fades, shared fill pixels and outline slides behave around them. The tests fill a probe figure's
 * mesh or fields by hand, call the operations under test and compare the derived state. The view
 * is shared by the figures and set back before each test, because some frame points lie a fixed
 * number of pixels from the pivot. The last test replays random steps on two figures to show that
 * derived points do not depend on when they are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "figures/base/FigureTransformState.h"
#include "figures/figure_probe.h"
#include "mesh/mesh_builders.h"
#include "support/vector_expect.h"

namespace {

class FigureOutlineTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// A figure with the box (0, 0, 0) to (10, 20, 0), its reference point at the centre.
void BoxFigure(FigureProbe& f) {
    // Update only grows the box, so it must be emptied first for the two corners to be its exact
    // limits.
    f.m_box.Reset();
    f.m_box.Update(CVector(0, 0, 0));
    f.m_box.Update(CVector(10, 20, 0));
    f.SetReferencePoint(CVector(5, 10, 0));
}

TEST_F(FigureOutlineTest, FramePointTable) {
    FigureProbe f;
    BoxFigure(f);
    // A marker no box corner could produce: grip 1 still holds it after each update below, so
    // those updates leave that grip alone.
    f.Grips()[1] = CVector(7, 7, 7);
    f.UpdateGrips();
    // Points 0 to 3 are the box corners, repeated as 4 to 7; 8 is the centre and 9 to 12 are the
    // side midpoints. Point 13 lies 100 right of the pivot (5 + 100 = 105), 14 lies 100 above it
    // (10 + 100 = 110), and 15 is the centre raised to z = 100.
    const std::vector<std::pair<double, double>> expected = {
        {0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}, {10, 0}, {10, 20}, {0, 20},
        {5, 10}, {5, 0}, {10, 10}, {5, 20}, {0, 10}, {105, 10}, {5, 110}, {5, 10}};
    ASSERT_EQ(f.FramePoints().size(), 16u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ExpectPoint(f.FramePoints()[i], expected[i].first, expected[i].second, 1e-9);
    EXPECT_EQ(f.FramePoints()[15].z, 100);
    EXPECT_EQ(f.FramePoints()[14].z, 0);
    ExpectPoint(f.Grips()[8], 5, 10);
    ExpectPoint(f.Grips()[4], 0, 20);
    ExpectNear(f.Grips()[1], 7, 7, 7);

    // Zoomed in twice: point 13 stays 100 pixels right of the pivot, 50 units.
    UseZoomedView(2);
    // 100 pixels at zoom 2 are 50 units, so the live point 13 goes to 5 + 50 = 55, while the copy
    // still holds 105.
    f.UpdateGrips();
    ExpectPoint(f.FramePoints()[13], 55, 10, 1e-6);
    EXPECT_EQ(f.FramePointsCopy().size(), 16u);
    ExpectPoint(f.FramePointsCopy()[13], 105, 10, 1e-9);

    // The frame handles are built from the frame box, not from m_box, so it has to be filled
    // first. Their point 13 is at 105 although the zoom is still 2: here the distance is 100
    // drawing units.
    f.FrameBox() = f.m_box;
    f.UpdateFrameHandles();
    ASSERT_EQ(f.Rare().frameHandles.size(), 16u);
    ExpectPoint(f.Rare().frameHandles[13], 105, 10);
    ExpectPoint(f.Rare().frameHandles[10], 10, 10);
    ExpectNear(f.Grips()[1], 7, 7, 7);
}

TEST_F(FigureOutlineTest, SetFramePointsNeedsNinePoints) {
    FigureProbe f;
    std::vector<CVector> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i, 0, 0);
    // Eight points are one too few, and the call is dropped whole: grip 7 stays at the origin
    // instead of taking (7, 0).
    f.SetFramePoints(points);
    EXPECT_TRUE(f.FramePoints().empty());
    ExpectPoint(f.Grips()[7], 0, 0);
    points.emplace_back(8, 0, 0);
    points.emplace_back(9, 0, 0);
    f.SetFramePoints(points);
    EXPECT_EQ(f.FramePoints().size(), 10u);
    ExpectPoint(f.Grips()[7], 7, 0);
    ExpectPoint(f.Grips()[8], 8, 0);
}

// A list whose last point repeats its first becomes a loop: the repeat adds a closing edge, not a
// vertex. Lists of fewer than two points add nothing.
TEST_F(FigureOutlineTest, SetMeshFromPolylinesCases) {
    struct Case {
        std::vector<std::vector<CVector>> lists;
        int vertices, edges;
    };
    const CVector a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    // An end point 2e-6 away from the start is a vertex of its own, so that list stays open. Going
    // a, b, a also stays open, with three vertices and two edges. In the last case the lists add 2
    // + 0 + 3 vertices and 1 + 0 + 3 edges.
    const Case cases[] = {
        {{{a, b, c, a}}, 3, 3},
        {{{a, b, c, CVector(2e-6, 0, 0)}}, 4, 3},
        {{{a, b, a}}, 3, 2},
        {{{a}}, 0, 0},
        {{}, 0, 0},
        {{{a, b}, {c}, {b, c, a, b}}, 5, 4},
    };
    for (const Case& k : cases) {
        FigureProbe f;
        f.SetMeshFromPolylines(k.lists);
        EXPECT_EQ(f.GetMesh().GetVertices().size(), static_cast<std::size_t>(k.vertices));
        EXPECT_EQ(f.GetMesh().GetEdges().size(), static_cast<std::size_t>(k.edges));
    }
    FigureProbe f;
    f.SetMeshFromPolylines({{a, b}, {b, c, a, b}});
    // Curve parameters count within each list; the outline is refreshed.
    std::vector<float> params;
    for (const CVertex* v : f.GetMesh().GetVertices())
        params.push_back(v->CurveParam());
    EXPECT_EQ(params, (std::vector<float>{0, 1, 0, 1, 2}));
    EXPECT_EQ(f.OutlineList().size(), 5u);
    ExpectPoint(f.m_box.max, 10, 10);
    // The first list ends at parameter 1, so 1.5 can only fall in the second, where c has
    // parameter 1 and the closing a has 2.
    ExpectPoint(f.PointAt(1.5f), 0, 5, 1e-6); // halfway from c to a

    // Nothing to build: the old outline goes too.
    f.m_outline2 = {a};
    // Unlike a refresh of a figure without vertices, which keeps the outline it was given,
    // building from lists that yield no vertex empties both outline lists.
    f.SetMeshFromPolylines({{a}});
    EXPECT_TRUE(f.OutlineList().empty());
    EXPECT_TRUE(f.m_outline2.empty());
}

// Four vertices come back as five points, since the repeated first point is the only sign in a
// plain point list that the outline is closed. SetMeshFromPolylines reads the same sign, so the
// round trip neither opens the loop nor adds a vertex.
TEST_F(FigureOutlineTest, OutlinePolylinesOfARectangleCloseOnTheFirstPoint) {
    FigureProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
    const auto lists = f.GetOutlinePolylines();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 5u);
    ExpectPoint(lists[0][4], 0, 0);
    // And back: a closed loop of four vertices again.
    FigureProbe g;
    g.SetMeshFromPolylines(lists);
    EXPECT_EQ(g.GetMesh().GetVertices().size(), 4u);
    EXPECT_EQ(g.GetMesh().GetEdges().size(), 4u);
}

TEST_F(FigureOutlineTest, RefreshWithoutVerticesKeepsTheOutline) {
    FigureProbe f;
    f.AssignOutline({CVector(1, 1, 0), CVector(2, 2, 0)}, {CVector(3, 3, 0)});
    EXPECT_EQ(f.OutlineList().size(), 2u);
    EXPECT_EQ(f.m_outline2.size(), 1u);
    // The box minimum stays (4, 4) after the refresh: with no vertices to measure, the box is
    // neither emptied nor grown by the outline point (1, 1).
    f.m_box.Update(CVector(4, 4, 0));
    f.Refresh();
    EXPECT_EQ(f.OutlineList().size(), 2u);
    ExpectPoint(f.m_box.min, 4, 4);

    // A group-selected figure keeps its outline and box, and only gets new grips.
    FigureProbe g;
    // The mesh has vertices here, so the empty outline afterwards comes from the group mark alone.
    // Grip 8 at (3, 3) shows that the grips were made from the untouched one-point box.
    AddChain(g.GetMesh(), {{0, 0}, {10, 10}});
    g.m_groupSelected = 1;
    g.m_box.Update(CVector(3, 3, 0));
    g.Refresh();
    EXPECT_TRUE(g.OutlineList().empty());
    ExpectPoint(g.Grips()[8], 3, 3);
}

TEST_F(FigureOutlineTest, ResetForReadGivesThePixelsBackToThePool) {
    // Each call makes a new array, so when both figures end up with the same pointer, the pool has
    // matched them by content and counts two users of one array.
    auto pixels = [] { return std::make_unique<FillPixelArray>(4, FillTexel{1, 2, 3, 4}); };
    FigureProbe a;
    FigureProbe b;
    ASSERT_TRUE(a.ReplaceFillPixels(pixels(), 2, 2));
    ASSERT_TRUE(b.ReplaceFillPixels(pixels(), 2, 2));
    const FillPixelArray* shared = a.GetFillPixels();
    ASSERT_EQ(shared, b.GetFillPixels());
    EXPECT_EQ(FillPixelRegistry::Instance().CountOf(shared), 2);

    AddChain(b.GetMesh(), {{0, 0}, {1, 1}});
    b.Refresh();
    // These fields get values other than their defaults so that the checks can tell a reset from a
    // field that was never touched. The fill rule is set for the opposite reason: it has to
    // survive.
    b.m_opacity = 0.5;
    b.m_fadeKind = 0;
    b.m_penWidth = 7;
    b.m_fillRule = 1;
    b.ResetForRead();
    EXPECT_EQ(b.GetFillPixels(), nullptr);
    EXPECT_EQ(b.GetFillRows(), 0);
    // Only the share of b is given back; a still uses the array, so it has to stay in the pool
    // with a count of 1.
    EXPECT_EQ(FillPixelRegistry::Instance().CountOf(shared), 1);
    EXPECT_TRUE(b.GetMesh().GetVertices().empty());
    EXPECT_TRUE(b.OutlineList().empty());
    EXPECT_TRUE(b.FramePoints().empty());
    EXPECT_TRUE(b.m_box.IsEmpty());
    EXPECT_EQ(b.m_opacity, 1.0);
    EXPECT_EQ(b.m_fadeKind, 2);
    EXPECT_EQ(b.m_penWidth, 1);
    EXPECT_EQ(b.m_fillRule, 1u); // not part of the reset
}

// The box ends at x = 10, so 110 is exactly 100 away and still counts as near. No refresh is
// called first: the test of the bounds has to see the new mesh by itself.
TEST_F(FigureOutlineTest, IsNearBoundsWithinOneHundred) {
    FigureProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {10, 10}});
    EXPECT_TRUE(f.IsNearBounds(CVector(110, 5, 0)));
    EXPECT_FALSE(f.IsNearBounds(CVector(110.5, 5, 0)));
}

TEST_F(FigureOutlineTest, TwoPointFadeFollowsTheBox) {
    FigureProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {100, 50}});
    f.SetTwoPointFade(true, CVector(25, 25, 0), CVector(100, 0, 0), -0.3f); // refreshes the empty box
    EXPECT_EQ(f.m_fadeKind, 0);
    // Fade points are stored as fractions of the box: 25 / 100 and 25 / 50. The opacity of -0.3 is
    // raised to 0.
    ExpectPoint(f.Rare().fadeStart, 0.25, 0.5);
    EXPECT_EQ(f.Rare().fadeOpacity, 0.0f);
    // The box is now 200 by 100, and the stored fractions are turned back into points on it:
    // (0.25, 0.5) gives (50, 50) and (1, 0) gives (200, 0).
    f.Scale(2, 0);
    f.Refresh();
    CVector start, end;
    ASSERT_TRUE(f.GetFadePoints(start, end));
    ExpectPoint(start, 50, 50);
    ExpectPoint(end, 200, 0);

    // Kind 3 runs along the outline and has no two points to return. Its opacity is limited to 0
    // to 1, and NaN, which passes no ordinary range comparison, ends as 0.
    f.SetOutlineFade(1.2f);
    EXPECT_EQ(f.m_fadeKind, 3);
    EXPECT_EQ(f.Rare().fadeOpacity, 1.0f);
    EXPECT_FALSE(f.GetFadePoints(start, end));
    f.SetOutlineFade(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(f.Rare().fadeOpacity, 0.0f);

    // A guide needs two points to have a direction; with one the kind falls to 2, the value
    // ResetForRead also sets. The second guide point is stored as (100 / 200, 50 / 100) of the
    // scaled box.
    f.SetGuideFade({CVector(0, 0, 0)}, 0.5f);
    EXPECT_EQ(f.m_fadeKind, 2);
    f.SetGuideFade({CVector(0, 0, 0), CVector(100, 50, 0)}, 0.5f);
    EXPECT_EQ(f.m_fadeKind, 4);
    ExpectPoint(f.Rare().fadeGuide[1], 0.5, 0.5);
}

// The box has no height, so a y fraction would divide by zero; 0 is stored whatever y is given.
// The x fractions are normal: 50 / 100 and 100 / 100.
TEST_F(FigureOutlineTest, FadeOnABoxWithoutExtentStoresZero) {
    FigureProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {100, 0}});
    f.SetTwoPointFade(false, CVector(50, 7, 0), CVector(100, 9, 0), 0.5f);
    EXPECT_EQ(f.m_fadeKind, 1);
    ExpectPoint(f.Rare().fadeStart, 0.5, 0);
    ExpectPoint(f.Rare().fadeEnd, 1, 0);
}

TEST_F(FigureOutlineTest, SlideOutlinePointsAlongTheirPairs) {
    FigureProbe f;
    f.OutlineList() = {CVector(0, 0, 0), CVector(50, 50, 0)};
    f.m_outline2 = {CVector(20, 0, 0), CVector(50, 60, 0)};
    // The slide length is the distance from p to q, here 2. Only points near p move, each along
    // the line to the point with the same index in the other list, and the old positions are kept
    // in prevOutline.
    f.SlideOutlinePoints(nullptr, CVector(0, 0, 0), CVector(2, 0, 0));
    ExpectPoint(f.OutlineList()[0], 2, 0);  // toward its pair: q is nearer to it than p
    ExpectPoint(f.m_outline2[0], 20, 0); // not near p
    ExpectPoint(f.OutlineList()[1], 50, 50);
    ASSERT_EQ(f.Rare().prevOutline.size(), 2u);
    ExpectPoint(f.Rare().prevOutline[0], 0, 0);
    // With this flag set, nearness to p no longer matters. The distance is that of a 3-4-5
    // triangle, so list B goes from x = 20 to 25 and from y = 60 to 65.
    f.Rare().dimFlagA = 1;
    f.SlideOutlinePoints(nullptr, CVector(100, 100, 0), CVector(103, 104, 0));
    // Every list-B point moves 5 away from its pair (q is farther from it).
    ExpectPoint(f.m_outline2[0], 25, 0);
    ExpectPoint(f.m_outline2[1], 50, 65);
}

TEST_F(FigureOutlineTest, SplitMeshAtAddsAVertexOnTheEdge) {
    FigureProbe f;
    AddChain(f.GetMesh(), {{0, 0}, {10, 0}});
    ExpectPoint(f.SplitMeshAt(CVector(4, 0, 0)), 4, 0);
    EXPECT_EQ(f.GetMesh().GetVertices().size(), 3u);
    EXPECT_EQ(f.GetMesh().GetEdges().size(), 2u);
    // This point is 50 units off the edge, too far to split it, so the mesh stays as the first
    // split left it.
    f.SplitMeshAt(CVector(4, 50, 0));
    EXPECT_EQ(f.GetMesh().GetVertices().size(), 3u);
}

TEST_F(FigureOutlineTest, ReferencePointAndPublishedCentre) {
    FigureProbe f;
    f.SetReferencePoint(CVector(1, 1, 0));
    f.SetReferencePoint(CVector(2, 2, 0));
    ExpectPoint(f.Rare().prevRefPoint, 1, 1);
    AddChain(f.GetMesh(), {{0, 0}, {10, 20}});
    // The centre comes from the mesh's extent, not from the reference point, which is still (2,
    // 2). Publishing copies it to a value shared outside the figure.
    ExpectPoint(f.GetCenter(), 5, 10);
    f.PublishCenter();
    ExpectPoint(SharedCenter(), 5, 10);
}

} // namespace

// The grips and frame points a refresh leaves to be made when first used
// equal those made at once: two figures take the same random steps, one read
// after every step, the other only at the end.
TEST_F(FigureOutlineTest, GripsMadeWhenUsedEqualThoseMadeAtOnce) {
    using Step = void (*)(FigureProbe&, int);
    // The steps capture nothing and get their variation only from k, so one table can drive both
    // figures identically.
    const std::vector<Step> steps = {
        [](FigureProbe& f, int k) { // a vertex moves, then the refresh
            f.GetMesh().GetVertices()[static_cast<std::size_t>(k) % 3]->m_position = CVector(k * 3.0, -k * 2.0, k % 2);
            f.Refresh();
        },
        [](FigureProbe& f, int) { f.Refresh(); },
        [](FigureProbe& f, int k) { f.m_box.Update(CVector(40.0 + k, -30, 0)); }, // the box alone
        [](FigureProbe& f, int) { f.UpdateGrips(); },
        [](FigureProbe& f, int k) {
            f.FrameBox() = f.m_box;
            f.FrameBox().Update(CVector(-k, 7, 0));
            f.UpdateFrameHandles();
        },
        [](FigureProbe& f, int k) {
            std::vector<CVector> points;
            // Gives 9 to 11 points, so the call is never refused, but the frame is not the usual
            // 16 points long either.
            for (int i = 0; i < 9 + k % 3; ++i) points.emplace_back(i + k, i, 0);
            f.SetFramePoints(points);
        },
        [](FigureProbe& f, int k) { f.SetReferencePoint(CVector(k, 2.0 * k, 0)); },
        [](FigureProbe& f, int k) { f.m_refPoint = CVector(-k, k, 0); }, // read at the next update
        [](FigureProbe& f, int k) { f.Grips()[static_cast<std::size_t>(k) % 9] = CVector(k, k, k); },
        [](FigureProbe& f, int) {
            f.m_groupSelected = 1;
            f.Refresh();
            f.m_groupSelected = 0;
        },
        [](FigureProbe& f, int) { f.FramePoints().clear(); },
    };
    // Compares bytes, which is stricter than ==: 0.0 and -0.0 differ here, so both paths have to
    // do the same arithmetic.
    auto same = [](const CVector& a, const CVector& b) {
        return std::memcmp(&a, &b, sizeof(CVector)) == 0;
    };
    auto expectSame = [&](const std::vector<CVector>& a, const std::vector<CVector>& b, const char* what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same(a[i], b[i])) << what << " " << i;
    };
    // A fixed seed gives the same steps on each run, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned overflow wraps by definition. The shift drops the low bits, which repeat after
        // short periods in such a generator, and leaves 24 bits, so the int is never negative and
        // % gives a valid index.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 8);
    };
    for (int round = 0; round < 200; ++round) {
        UseIdentityView();
        FigureProbe eager, lazy;
        for (FigureProbe* f : {&eager, &lazy})
            f->SetMeshFromPolylines({{CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 20, 0)}});
        const int count = 1 + next() % 12;
        for (int i = 0; i < count; ++i) {
            // One value beyond the table stands for a change of view. It reaches neither figure,
            // so the lazy one has to make its points for the view its last update saw, not the one
            // in force when it is read.
            const int which = next() % static_cast<int>(steps.size() + 1);
            const int k = next() % 50;
            if (which == static_cast<int>(steps.size())) {
                UseZoomedView(1 + k % 4); // the view the rotation handle's pixel is taken in
                continue;
            }
            // Both figures take the same k. The two reads that follow make the eager figure's
            // points at once; the lazy one is not read until the round ends.
            steps[static_cast<std::size_t>(which)](eager, k);
            steps[static_cast<std::size_t>(which)](lazy, k);
            (void)eager.Grips();
            (void)eager.FramePointsCopy();
        }
        SCOPED_TRACE(round);
        for (std::size_t i = 0; i < 9; ++i) EXPECT_TRUE(same(eager.Grips()[i], lazy.Grips()[i])) << "grip " << i;
        expectSame(eager.FramePoints(), lazy.FramePoints(), "frame point");
        expectSame(eager.FramePointsCopy(), lazy.FramePointsCopy(), "copy");
    }
    UseIdentityView();
}
