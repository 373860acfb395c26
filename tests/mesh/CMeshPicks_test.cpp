/*
 * Checks how CMesh picks, moves and measures, on small meshes whose results can be worked out by
 * hand. Vertices and edges get ids counting up from 0 in the order they are added, and the
 * expected ids rest on that. Two things carry over between calls on a mesh: the set of picked
 * vertices and the selection mode. An edge hit sets mode 0, an edge miss mode 3 and a vertex pick
 * mode 1. DragVertices, RotateSelection and TransformSelection then choose by mode and picks which
 * vertices move, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>
#include "support/vector_expect.h"

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/CTVector.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/PickTolerance.h"
#include "mesh/mesh_builders.h"

namespace {
class CMeshPicks : public testing::Test {
protected:
    // ToScreenPoint takes no view argument, so the projection is state outside the meshes. Fixing
    // it first lets the tests read one world unit as one pixel.
    void SetUp() override { UseIdentityView(); }
};

// The keys are vertex ids and the expected lists are ascending, so a test compares which vertices
// are picked, not the order in which they were.
std::vector<int> PickedIds(const CMesh& mesh) {
    std::vector<int> ids;
    for (auto it = mesh.PickedVerticesBegin(); it != mesh.PickedVerticesEnd(); ++it)
        ids.push_back(it->first);
    return ids;
}
} // namespace

TEST_F(CMeshPicks, NearestEdgeTakesTheFirstOfEqualDistances) {
    CMesh mesh;
    AddChain(mesh, {{0, 5}, {100, 5}});
    AddChain(mesh, {{0, -5}, {100, -5}});
    CVector foot;
    float param = 0;
    CVector hit;
    // (50, 0) is 5 away from both edges, at y = 5 and y = -5; the edge added first is kept.
    ASSERT_TRUE(mesh.NearestEdge(CVector(50, 0, 0), foot, param, hit));
    EXPECT_EQ(mesh.GetSelectionMode(), 0);
    // A hit packs three ids into a vector: x is the start vertex, y the end vertex and z the edge.
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, 1);
    EXPECT_EQ(hit.z, 0);
    EXPECT_FLOAT_EQ(param, 0.5f);

    // Nearer to the second edge: it wins.
    ASSERT_TRUE(mesh.NearestEdge(CVector(30, -3, 0), foot, param, hit));
    // The distances are 2 to edge 1 and 8 to edge 0. Edge 1 starts at vertex 2, as the first chain
    // used up 0 and 1.
    EXPECT_EQ(hit.z, 1);
    EXPECT_EQ(hit.x, 2);
    EXPECT_NEAR(foot.x, 30, 1e-9);
}

TEST_F(CMeshPicks, NearestEdgeClampsTheParameterAndMissesLeaveTheOutValues) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {100, 0}, {200, 0}});
    // Values that no hit here would give, so that a write on a miss shows up.
    CVector foot(7, 7, 7);
    float param = 9;
    CVector hit(8, 8, 8);
    // A click on the middle vertex: the first edge, its fraction clamped short of the end.
    ASSERT_TRUE(mesh.NearestEdge(CVector(100, 0, 0), foot, param, hit));
    // Both edges are at distance 0 from the click, so the first one wins, and its fraction of 1 is
    // held at 0.9999.
    EXPECT_FLOAT_EQ(param, 0.9999f);
    EXPECT_EQ(hit.z, 0);

    // Beyond the end of the screen box of every edge, and far from the edges.
    for (const CVector& p :
         {CVector(213, 0, 0), CVector(100, 40, 0), CVector(std::numeric_limits<double>::quiet_NaN(), 0, 0)}) {
        foot = CVector(7, 7, 7);
        param = 9;
        hit = CVector(8, 8, 8);
        EXPECT_FALSE(mesh.NearestEdge(p, foot, param, hit));
        // The mode is the one thing a miss does change: it leaves the 0 set by the hit above.
        EXPECT_EQ(mesh.GetSelectionMode(), 3);
        EXPECT_EQ(param, 9);
        EXPECT_EQ(foot.x, 7);
        EXPECT_EQ(hit.z, 8);
    }
    CMesh empty;
    EXPECT_FALSE(empty.NearestEdge(CVector(0, 0, 0), foot, param, hit));
}

TEST_F(CMeshPicks, NearestEdgeGivesNoParameterForAnEdgeShorterThanAPixel) {
    CMesh mesh;
    AddChain(mesh, {{10, 10}, {10.2, 10}});
    CVector foot;
    float param = 9;
    CVector hit;
    // The click sits exactly on the start vertex, yet an edge 0.2 long has no usable pixel length
    // to take a fraction of, so the call reports a miss.
    EXPECT_FALSE(mesh.NearestEdge(CVector(10, 10, 0), foot, param, hit));
    EXPECT_EQ(param, 9);
}

TEST_F(CMeshPicks, NearestEdgeMissesAnEdgeWithAnEndThatIsNotANumber) {
    // Such an end projects to the off-screen marker pixel, so the edge would
    // seem to run from (0, 0) towards it, under the point (99.45, -100.425).
    CMesh mesh;
    AddChain(mesh, {{std::numeric_limits<double>::quiet_NaN(), 0}, {0, 0}});
    CVector foot(7, 7, 7);
    float param = 9;
    CVector hit(8, 8, 8);
    EXPECT_FALSE(mesh.NearestEdge(CVector(99.45, -100.425, 0), foot, param, hit));
    EXPECT_EQ(mesh.GetSelectionMode(), 3);
    EXPECT_EQ(param, 9);
    EXPECT_EQ(foot.x, 7);
}

TEST_F(CMeshPicks, PickVertexPicksEveryNearVertexAndReportsTheLast) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {6, 0}, {50, 0}});
    int id = -1;
    ASSERT_TRUE(mesh.PickVertex(CVector(3, 0, 0), id));
    // Vertices 0 and 1 are both 3 away and vertex 2 is 47 away. Both near ones are picked, and id
    // receives the later one.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(PickedIds(mesh), (std::vector<int>{0, 1}));
    EXPECT_EQ(mesh.GetSelectionMode(), 1);

    // A miss empties the picks but keeps the mode.
    EXPECT_FALSE(mesh.PickVertex(CVector(30, 0, 0), id));
    EXPECT_TRUE(PickedIds(mesh).empty());
    EXPECT_EQ(mesh.GetSelectionMode(), 1);
    // A miss does not write id, so the old 1 remains; only the return value tells the two outcomes
    // apart.
    EXPECT_EQ(id, 1);
}

TEST_F(CMeshPicks, GroupPicksAddWholeRowsOrColumns) {
    // A 3 x 3 lattice: second parameter = row, curve parameter = column.
    CMesh lattice;
    // Ids run row by row as row * 3 + column, so row 1 holds 3, 4, 5 and column 0 holds 0, 3, 6.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            lattice.AddVertex(new CVertex(CVector(column * 50, row * 50, 0), static_cast<float>(column),
                                          static_cast<float>(row), -1));
    // The click is 2 off in x and in y from vertex 4 at (50, 50), whose row is then picked whole.
    ASSERT_TRUE(lattice.PickVertexGroup(CVector(52, 48, 0)));
    EXPECT_EQ(PickedIds(lattice), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(lattice.GetSelectionMode(), 1);
    // Not emptied first: the column of vertex 0 joins the row.
    ASSERT_TRUE(lattice.PickVertexParamGroup(CVector(0, 0, 0)));
    // Vertex 3 lies in both groups but appears once, since the picks are keyed by id.
    EXPECT_EQ(PickedIds(lattice), (std::vector<int>{0, 3, 4, 5, 6}));
    EXPECT_FALSE(lattice.PickVertexGroup(CVector(25, 25, 0)));
    EXPECT_TRUE(PickedIds(lattice).empty());
}

TEST_F(CMeshPicks, DragMovesAllVerticesInModeZeroAndThePickedOtherwise) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {100, 0}});
    int id;
    ASSERT_TRUE(mesh.PickVertex(CVector(100, 0, 0), id));
    CVector foot, hit;
    float param;
    // The miss changes the mode but keeps the pick of vertex 1, so the drag below still has a
    // vertex to move.
    ASSERT_FALSE(mesh.NearestEdge(CVector(50, 60, 0), foot, param, hit)); // mode 3
    EXPECT_TRUE(mesh.DragVertices(CVector(1, 1, 0), CVector(4, 5, 0)));
    ExpectPoint(v[0]->m_position, 0, 0);
    // The move is the second point minus the first, (3, 4), and it reaches the picked vertex only.
    ExpectPoint(v[1]->m_position, 103, 4);

    mesh.SetSelectionMode(0);
    mesh.DragVertices(CVector(0, 0, 0), CVector(1, 0, 0));
    ExpectPoint(v[0]->m_position, 1, 0);
    // The vertex that is still picked moves once with the rest, not twice: 103 + 1 = 104.
    ExpectPoint(v[1]->m_position, 104, 4);

    // A move that is not a number changes nothing.
    mesh.DragVertices(CVector(0, 0, 0), CVector(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    ExpectPoint(v[0]->m_position, 1, 0);
}

TEST_F(CMeshPicks, RotateSelectionTurnsAboutTheCentreAndRestoresTheTransform) {
    CMesh mesh;
    auto v = AddChain(mesh, {{20, 10}, {30, 10}});
    int id;
    ASSERT_TRUE(mesh.PickVertex(CVector(30, 10, 0), id));
    const CPoint before = CVector(30, 10, 0).ToScreenPoint();
    // Turning (1, 0) to (0, 1) is a quarter turn. The picked vertex is (10, 0) from the centre and
    // ends (0, 10) from it, at (20, 20).
    mesh.RotateSelection(3, CVector(1, 0, 0), CVector(0, 1, 0), CVector(20, 10, 0));
    ExpectPoint(v[0]->m_position, 20, 10);
    ExpectPoint(v[1]->m_position, 20, 20, 1e-6);
    // A transform left behind by the call would shift later projections, so the same point must
    // still give the same pixel.
    EXPECT_EQ(CVector(30, 10, 0).ToScreenPoint().x, before.x);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    mesh.RotateSelection(3, CVector(1, 0, 0), CVector(nan, 1, 0), CVector(20, 10, 0));
    ExpectPoint(v[1]->m_position, 20, 20, 1e-6);

    // This differs from dragging, which still moves the picks in mode 3.
    mesh.SetSelectionMode(3); // neither all nor picked: nothing turns
    mesh.RotateSelection(3, CVector(1, 0, 0), CVector(0, 1, 0), CVector(20, 10, 0));
    ExpectPoint(v[1]->m_position, 20, 20, 1e-6);
}

TEST_F(CMeshPicks, TransformSelectionAndVerticesApplyThePendingTransform) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {10, 0}});
    // Filling the picks directly leaves the mode alone, so the pick has no effect until
    // SetSelectionMode(1).
    mesh.PickedVertices().emplace(1, v[1]);
    CTVector builder;
    // The mesh is never handed the builder; it takes the transform from shared state. The push
    // therefore needs the pop at the end, or the shift by 5 would stay in force.
    builder.PushTransform();
    builder.IdentityTransform();
    builder.Translate(CVector(5, 0, 0));
    builder.Apply();
    mesh.TransformSelection(); // mode 3: none
    ExpectPoint(v[1]->m_position, 10, 0);
    mesh.SetSelectionMode(1);
    mesh.TransformSelection();
    ExpectPoint(v[0]->m_position, 0, 0);
    ExpectPoint(v[1]->m_position, 15, 0);
    // Takes neither mode nor picks into account: vertex 0 goes from 0 to 5, and vertex 1, already
    // shifted once, from 15 to 20.
    mesh.TransformVertices();
    ExpectPoint(v[0]->m_position, 5, 0);
    ExpectPoint(v[1]->m_position, 20, 0);
    builder.PopTransform();
}

TEST_F(CMeshPicks, PointAtFollowsTheCurveParameters) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {10, 0}, {10, 20}});
    struct Case {
        float t;
        double x, y;
    };
    // The vertices have parameters 0, 1 and 2, so 1.5 is halfway from (10, 0) to (10, 20). The
    // values -1 and 2.5 lie outside that range and give the fixed point (1e-10, 1e-10).
    const Case cases[] = {
        {1.5f, 10, 10}, {1.0f, 10, 0}, {0.25f, 2.5, 0}, {-1.0f, 1e-10, 1e-10}, {2.5f, 1e-10, 1e-10}};
    for (const Case& c : cases)
        ExpectPoint(mesh.PointAt(c.t), c.x, c.y, 1e-9);
}

TEST_F(CMeshPicks, SignedDistanceIsTheSmallestOverTheEdges) {
    CMesh empty;
    EXPECT_EQ(empty.SignedDistanceTo(CVector(1, 1, 0)), 1e10f);
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {10, 0}, {10, 10}});
    // (7, 2) is 2 from the first edge and 3 from the second; (3, 4) is 4 and 7 away. Both points
    // lie left of the edges' direction, where the distance is positive.
    EXPECT_FLOAT_EQ(mesh.SignedDistanceTo(CVector(7, 2, 0)), 2);
    EXPECT_FLOAT_EQ(mesh.SignedDistanceTo(CVector(3, 4, 0)), 4);
}

TEST_F(CMeshPicks, OffsetIntoMovesTheTargetVertices) {
    // Counterclockwise square: the left normals point inwards.
    CMesh square;
    AddChain(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // The target starts as a copy, so its vertices carry the same ids as the source and can be
    // matched by id.
    CMesh inner(square);
    square.OffsetInto(1, inner);
    const double expected[4][2] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    for (int i = 0; i < 4; ++i)
        ExpectPoint(inner.GetVertex(i)->m_position, expected[i][0], expected[i][1], 1e-6);

    CMesh open;
    AddChain(open, {{0, 0}, {10, 0}, {10, 10}});
    CMesh offset(open);
    open.OffsetInto(1, offset);
    // An end vertex has a single edge and moves along its left normal: (0, 0) to (0, 1) and (10,
    // 10) to (9, 10). The corner moves to where the two offset lines meet, (9, 1).
    ExpectPoint(offset.GetVertex(0)->m_position, 0, 1, 1e-6);
    ExpectPoint(offset.GetVertex(1)->m_position, 9, 1, 1e-6);
    ExpectPoint(offset.GetVertex(2)->m_position, 9, 10, 1e-6);
}

TEST_F(CMeshPicks, OffsetIntoJoinsTheNeighboursOfATurnedOverEdge) {
    // A notch narrower than the offset: the bottom edge turns over, and its two
    // ends move to where the offset sides meet.
    CMesh notch;
    AddChain(notch, {{0, 20}, {0, 0}, {1, 0}, {3, 10}});
    CMesh offset(notch);
    // Offset by 2, the left side becomes x = 2 and the bottom y = 2. On that bottom line the
    // corners would be at x = 2 and about x = -0.64, in reversed order. The two sides instead meet
    // at x = 2, y about 15.2, and both vertices go there.
    notch.OffsetInto(2, offset);
    const CVector& a = offset.GetVertex(1)->m_position;
    const CVector& b = offset.GetVertex(2)->m_position;
    EXPECT_NEAR(a.x, 2, 1e-9);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_GT(a.y, 10);
}

TEST_F(CMeshPicks, EdgePathFollowsFirstSuccessorsAndCanBeAskedAgain) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    std::vector<CEdge*> path;
    for (int round = 0; round < 2; ++round) {
        // The vector is filled afresh on each call, so round two gives 3 edges again and not 6,
        // and nothing left from the first walk may block the second.
        mesh.EdgePathBetween(path, v[0], v[3]);
        ASSERT_EQ(path.size(), 3u) << round;
        EXPECT_EQ(path[0]->GetId(), 0);
        EXPECT_EQ(path[2]->GetId(), 2);
    }
    EXPECT_TRUE(mesh.EdgePathBetween(path, v[3], v[0]).empty());
    // From vertex 2 the walk can take edge 2 but ends at vertex 3, short of the target; such a
    // partial path is not returned.
    EXPECT_TRUE(mesh.EdgePathBetween(path, v[2], v[0]).empty());

    CMesh loop;
    auto w = AddChain(loop, {{0, 0}, {10, 0}, {0, 10}}, true);
    // With the same vertex as start and target the answer is one full round of the loop, not an
    // empty path.
    EXPECT_EQ(loop.EdgePathBetween(path, w[0], w[0]).size(), 3u);
    EXPECT_EQ(loop.EdgePathBetween(path, w[0], w[0]).size(), 3u);
}
