#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "figures/pick_probe.h"
#include "support/vector_expect.h"

namespace {

class FigurePickTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// The polyline (0, 0), (100, 0), (100, 100), (300, 100): its third edge, from
// vertex 2 to vertex 3, runs along y = 100. Its vertices carry the given
// curve parameter steps (0, 1, 2, 3 or all 0).
void ThreeEdges(PickProbe& f, bool params) {
    CVertex* v[4];
    const double xy[4][2] = {{0, 0}, {100, 0}, {100, 100}, {300, 100}};
    for (int i = 0; i < 4; ++i)
        v[i] = AddPoint(f.GetMesh(), xy[i][0], xy[i][1], params ? static_cast<float>(i) : 0.0f);
    for (int i = 0; i < 3; ++i)
        new CEdge(v[i], v[i + 1]);
    f.Refresh();
}

bool AllUnset(const std::vector<CVector>& points) {
    for (const CVector& p : points)
        if (p.x != 0 || p.y != 0 || p.z != 0 || p.w != 1) return false;
    return true;
}

TEST_F(FigurePickTest, OutlineHitKeepsTheEdgeAndItsParameter) {
    // 40 % along the third edge: HitTest keeps the edge's curve parameter,
    // HitTestOutline counts from the start vertex's id.
    const struct {
        bool params;
        double hitTestParam;
    } cases[] = {{true, 2.4}, {false, 0.4}};
    for (const auto& c : cases) {
        PickProbe f;
        ThreeEdges(f, c.params);
        ASSERT_TRUE(f.HitTest(CVector(180, 101, 0)));
        EXPECT_EQ(f.m_selected, 1);
        EXPECT_EQ(f.m_selectState, 1);
        EXPECT_NEAR(f.Rare().hitParam, c.hitTestParam, 1e-4);
        ExpectPoint(f.GetReferencePoint(), 150, 50);
        ASSERT_EQ(f.GetHitInfo().size(), 3u);
        ExpectPoint(f.Rare().hitPoints[0], 100, 100);
        ExpectPoint(f.Rare().hitPoints[1], 180, 100, 1e-6);
        ExpectPoint(f.Rare().hitPoints[2], 300, 100);

        const std::vector<CVector> info = f.HitInfoAt(CVector(180, 101, 0));
        ASSERT_EQ(info.size(), 4u);
        EXPECT_NEAR(f.Rare().hitParam, 2.4, 1e-9);
        ExpectNear(info[3], 2, 3, 2.4, 1e-9);
        EXPECT_EQ(info[3].w, 1.0);
        ExpectPoint(info[1], 180, 100, 1e-6);
    }
}

TEST_F(FigurePickTest, MissesInsideAndOutsideTheGrownBox) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}, {100, 100}});
    f.Rare().hitPoints = {CVector(7, 7, 7)};
    f.m_pivotShown = 1;
    f.Rare().prevRefPoint = CVector(3, 3, 3);
    f.m_selected = 1;

    // 25 units below the box: outside the grown box, the hit points stay.
    EXPECT_FALSE(f.HitTest(CVector(50, -25, 0)));
    EXPECT_EQ(f.m_selected, 0);
    EXPECT_EQ(f.m_pivotShown, 0);
    ExpectNear(f.Rare().prevRefPoint, 0, 0, 0);
    EXPECT_EQ(f.Rare().prevRefPoint.w, 0);
    ASSERT_EQ(f.Rare().hitPoints.size(), 1u);

    // 15 below: inside the grown box, but no edge within the tolerance.
    EXPECT_FALSE(f.HitTest(CVector(50, -15, 0)));
    EXPECT_EQ(f.Rare().hitPoints.size(), 3u);
    EXPECT_TRUE(AllUnset(f.Rare().hitPoints));
    // 5 below: the edge decides.
    EXPECT_TRUE(f.HitTest(CVector(50, -5, 0)));

    // HitTestOutline empties the hit points on a miss.
    EXPECT_FALSE(f.HitTestOutline(CVector(50, 50, 0)));
    EXPECT_TRUE(f.Rare().hitPoints.empty());
    EXPECT_EQ(f.m_selected, 0);
}

TEST_F(FigurePickTest, EmptyAndNeverRefreshedFiguresAreNeverHit) {
    // A group-selected figure is not refreshed by the test: its box is empty.
    PickProbe never;
    AddChain(never.GetMesh(), {{0, 0}, {100, 0}});
    never.SetGroupSelected(1);
    EXPECT_FALSE(never.HitTest(CVector(50, 0, 0)));
    EXPECT_TRUE(never.m_box.IsEmpty());
    PickProbe empty;
    empty.Refresh();
    EXPECT_FALSE(empty.HitTest(CVector(0, 0, 0)));
    EXPECT_FALSE(empty.HitTestOutline(CVector(0, 0, 0)));
    EXPECT_FALSE(empty.HitTestVertex(CVector(0, 0, 0), 0));
    EXPECT_TRUE(empty.HitInfoAt(CVector(0, 0, 0)).empty());
}

TEST_F(FigurePickTest, HandleHitsMoveTheReferencePoint) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);

    // A corner: the opposite corner becomes the reference point.
    ASSERT_TRUE(f.HitTest(CVector(104, 97, 0)));
    EXPECT_EQ(f.m_selectState, 2);
    EXPECT_EQ(f.GetTransformMode(), 0);
    ExpectPoint(f.GetReferencePoint(), 0, 0);

    // The rotation handle (100 pixels right of the pivot) with no previous
    // pivot: rotation reset, the pivot to the box centre.
    f.m_refPoint = CVector(20, 50, 0);
    f.Refresh();
    f.m_rotation = 1.5;
    f.Rare().prevRefPoint = CVector(0, 0, 0, 0);
    ASSERT_TRUE(f.HitTest(CVector(120, 52, 0)));
    EXPECT_EQ(f.GetTransformMode(), 4);
    EXPECT_EQ(f.m_rotation, 0);
    ExpectPoint(f.GetReferencePoint(), 50, 50);
}

TEST_F(FigurePickTest, OutlineTestOnAHandleAwayFromTheOutline) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    // Frame point 14 lies 100 above the centre, 50 from the nearest edge.
    EXPECT_FALSE(f.HitTestOutline(CVector(50, 150, 0)));
    EXPECT_EQ(f.m_selectState, 2);
    f.SetIgnoreHandles(1);
    f.SetSelectState(1);
    EXPECT_FALSE(f.HitTestOutline(CVector(50, 150, 0)));
    EXPECT_EQ(f.m_selectState, 1);
    EXPECT_EQ(f.IgnoresHandles(), 1);
}

TEST_F(FigurePickTest, ClippedFigureIsHitOnlyWhereItShows) {
    auto clip = std::make_unique<PickProbe>();
    GivePolyline(*clip, {{-10, -10}, {100, -10}, {100, 10}, {-10, 10}}, true);
    PickProbe f;
    GivePolyline(f, {{0, 0}, {200, 0}});
    const std::size_t vertices = f.GetMesh().GetVertices().size();
    f.AddClipFigure(clip.get());

    EXPECT_TRUE(f.HitTest(CVector(50, 2, 0)));
    // The ends of the shown piece, in the clipper's order.
    ASSERT_EQ(f.Rare().hitPoints.size(), 3u);
    EXPECT_NEAR(f.Rare().hitPoints[0].x + f.Rare().hitPoints[2].x, 100, 1e-9);
    EXPECT_NEAR(std::abs(f.Rare().hitPoints[0].x - f.Rare().hitPoints[2].x), 100, 1e-9);
    EXPECT_FALSE(f.HitTest(CVector(150, 2, 0)));
    EXPECT_TRUE(f.HitTestOutline(CVector(150, 2, 0)));
    // The figure itself is as it was.
    ASSERT_EQ(f.GetClipFigures().size(), 1u);
    EXPECT_EQ(f.GetClipFigures()[0], clip.get());
    EXPECT_EQ(f.GetMesh().GetVertices().size(), vertices);

    // A deleted clip figure leaves the list; the whole line is hit again.
    clip.reset();
    EXPECT_TRUE(f.GetClipFigures().empty());
    EXPECT_TRUE(f.HitTest(CVector(150, 2, 0)));
}

TEST_F(FigurePickTest, VertexPicks) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}, {200, 0}});
    f.m_handleHit = 1;
    f.m_selectState = 2;
    int id = -1;
    ASSERT_TRUE(f.PickVertex(CVector(104, 6, 0), id));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(f.m_selected, 1);
    EXPECT_EQ(f.m_selectState, 0);
    EXPECT_EQ(f.m_handleHit, 0);

    // A miss changes nothing, not even the selected mark.
    f.m_selectState = 1;
    EXPECT_FALSE(f.HitTestVertex(CVector(150, 0, 0), 0));
    EXPECT_EQ(f.m_selected, 1);
    EXPECT_EQ(f.m_selectState, 1);
}

TEST_F(FigurePickTest, SettersAndReset) {
    PickProbe f;
    GivePolyline(f, {{0, 0}, {100, 0}});
    f.SetDragVector(CVector(1, 2, 3, 1), CVector(4, 6, 8, 1));
    ExpectNear(f.Rare().dragVector, 3, 4, 5);
    EXPECT_EQ(f.Rare().dragVector.w, 0);
    ExpectNear(f.Rare().dragEnd, 4, 6, 8);

    f.SetTransformMode(2);
    f.SetTransformMode(3);
    f.SetTransformMode(5);
    EXPECT_EQ(f.GetTransformMode(), 2);

    f.m_filled = 1;
    EXPECT_EQ(f.ClearFilled(nullptr), &f);
    EXPECT_EQ(f.m_filled, 0);
    f.SetPicked(1);
    f.SetEmbedded(1);
    f.SetGroupSelected(1);
    f.SetSelected(1);
    EXPECT_EQ(f.IsPicked(), 1);
    EXPECT_EQ(f.IsEmbedded(), 1);
    EXPECT_EQ(f.IsGroupSelected(), 1);

    f.m_highlightState = 3;
    f.ResetGeometry();
    EXPECT_TRUE(f.GetMesh().GetVertices().empty());
    EXPECT_TRUE(f.OutlineList().empty());
    EXPECT_TRUE(f.m_outline2.empty());
    EXPECT_EQ(f.m_highlightState, 0);
    EXPECT_EQ(f.m_selected, 0);
    EXPECT_FALSE(f.m_layer.active);
    EXPECT_TRUE(f.m_layer.hidden);
}

} // namespace
