#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/message_box.h"

namespace {
class CMeshOutlineEdit : public testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            return kAnswerOk;
        });
    }
    std::vector<std::string> boxes;
};

// The edges as (start x, end x) pairs of a mesh on the x axis, in id order.
std::vector<std::pair<double, double>> Spans(const CMesh& mesh) {
    std::vector<std::pair<double, double>> spans;
    for (const auto& [id, edge] : mesh.EdgeMap())
        spans.emplace_back(edge->GetPoint(0).x, edge->GetPoint(1).x);
    return spans;
}

using Spans_t = std::vector<std::pair<double, double>>;

void ExpectSpans(const CMesh& mesh, const Spans_t& expected) {
    const Spans_t spans = Spans(mesh);
    ASSERT_EQ(spans.size(), expected.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_NEAR(spans[i].first, expected[i].first, 1e-4) << i;
        EXPECT_NEAR(spans[i].second, expected[i].second, 1e-4) << i;
    }
}

// Points picked on the screen lie on the projection plane; so do the outlines
// drawn with them.
void OntoScreenPlane(const std::vector<CVertex*>& vertices) {
    const double depth = CVector::FromScreenPoint({0, 0}).z;
    for (CVertex* v : vertices)
        v->m_position.z = depth;
}

CVector ScreenPlanePoint(double x, double y) {
    return CVector(x, y, CVector::FromScreenPoint({0, 0}).z);
}
} // namespace

TEST_F(CMeshOutlineEdit, SplitAtRefusesPointsWithinHalfAUnitOfAnEnd) {
    UseZoomedView(10);
    CMesh near;
    OntoScreenPlane(AddChain(near, {{0, 0}, {10, 0}}));
    EXPECT_EQ(near.SplitAt(ScreenPlanePoint(0.4, 0)), nullptr);
    EXPECT_EQ(near.GetEdgeCount(), 1);
    EXPECT_EQ(near.SplitAt(ScreenPlanePoint(9.6, 0)), nullptr);

    CVertex* v = near.SplitAt(ScreenPlanePoint(0.5, 0));
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->m_position.x, 0.5, 1e-6);
    EXPECT_NEAR(v->CurveParam(), 0.05f, 1e-6);
    EXPECT_EQ(near.GetEdgeCount(), 2);
    EXPECT_EQ(near.GetEdge(0), nullptr); // the split edge is gone

    EXPECT_EQ(near.SplitAt(CVector(5, 3, 0)), nullptr); // on no edge
}

TEST_F(CMeshOutlineEdit, SplitAtFindsNothingUnderAPointOrEdgeThatIsNotANumber) {
    // Not a number projects to the off-screen marker pixel (100000, 100000),
    // the screen point of (99450, -100425): neither the edge through that
    // pixel nor the edge from (0, 0) towards a broken end is under anything.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CMesh through;
    AddChain(through, {{0, 0}, {198900, -200850}});
    EXPECT_EQ(through.SplitAt(CVector(nan, nan, 0)), nullptr);
    EXPECT_EQ(through.GetEdgeCount(), 1);

    CMesh broken;
    AddChain(broken, {{nan, 0}, {0, 0}});
    EXPECT_EQ(broken.SplitAt(CVector(99.45, -100.425, 0)), nullptr);
    EXPECT_EQ(broken.GetVertexCount(), 2);
    EXPECT_EQ(broken.GetEdgeCount(), 1);
}

TEST_F(CMeshOutlineEdit, CrossingsCloserThanOneSplitOnce) {
    CMesh line;
    AddChain(line, {{0, 0}, {100, 0}});
    CMesh zigzag;
    AddChain(zigzag, {{50, -10}, {50, 10}, {50.5, -10}});
    std::vector<CVector> points;
    line.CutAtIntersections(points, zigzag, true, false);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].x, 50);
    EXPECT_EQ(zigzag.GetVertexCount(), 4); // the cutting mesh is split as well

    // An edge with an end that is not a number crosses nothing.
    CMesh other;
    AddChain(other, {{0, 0}, {100, 0}});
    CMesh broken;
    AddChain(broken, {{50, -10}, {50, 10}});
    AddChain(broken, {{std::numeric_limits<double>::quiet_NaN(), 0}, {20, 5}});
    std::vector<CVector> found;
    other.CutAtIntersections(found, broken, true, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0].x, 50);
}

TEST_F(CMeshOutlineEdit, TrimRemovesThePieceUnderThePickBetweenTheCrossings) {
    CMesh line;
    AddChain(line, {{0, 0}, {100, 0}});
    CMesh box;
    AddChain(box, {{30, -10}, {30, 10}, {70, 10}, {70, -10}}, true);
    line.TrimAt(CVector(50, 2, 0), box);
    ExpectSpans(line, {{0, 30}, {70, 100}});
    EXPECT_EQ(line.GetVertexCount(), 4);
    EXPECT_EQ(box.GetVertexCount(), 6);
    EXPECT_TRUE(boxes.empty());

    // Nothing crosses the picked edge: the whole edge goes.
    CMesh lone;
    AddChain(lone, {{0, 0}, {10, 0}, {20, 0}});
    lone.TrimAt(CVector(15, 0, 0), box);
    ExpectSpans(lone, {{0, 10}});

    // A pick on no edge changes nothing.
    CMesh missed;
    AddChain(missed, {{0, 0}, {100, 0}});
    missed.TrimAt(CVector(50, 40, 0), box);
    EXPECT_EQ(missed.GetEdgeCount(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CMeshOutlineEdit, TrimThatFindsNoPieceToRemoveSaysSo) {
    // A pick at the edge of the tolerance: after the split, the piece's ends
    // land on other screen pixels and neither piece lies under the pick.
    CMesh line;
    AddChain(line, {{-10.201883174164266, -15.473639933137022}, {-69.159522373848745, -81.85681725463084}});
    CMesh wall;
    AddChain(wall, {{-24.910855781340786, -95.745771742589753}, {-56.246751753189109, -4.128870752786483}});
    line.TrimAt(CVector(-42.047902586538797, -36.828666651485257, 0), wall);
    EXPECT_EQ(boxes, std::vector<std::string>{"Trim Delete Egde Problem"});
    // The split stays done.
    EXPECT_EQ(line.GetEdgeCount(), 2);
    EXPECT_EQ(line.GetVertexCount(), 3);
}

TEST_F(CMeshOutlineEdit, BreakRemovesTheChainBetweenTheTwoPointsInEitherOrder) {
    for (bool reversed : {false, true}) {
        CMesh mesh;
        AddChain(mesh, {{0, 0}, {100, 0}, {200, 0}, {300, 0}});
        const CVector first(50, 0, 0);
        const CVector last(250, 0, 0);
        if (reversed)
            mesh.BreakBetween(last, first);
        else
            mesh.BreakBetween(first, last);
        ExpectSpans(mesh, {{0, 50}, {250, 300}});
        EXPECT_EQ(mesh.GetVertexCount(), 4);
    }
    // One point within 0.5 of a node: the other split stays, nothing is removed.
    UseZoomedView(10);
    CMesh mesh;
    OntoScreenPlane(AddChain(mesh, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    mesh.BreakBetween(ScreenPlanePoint(5, 0), ScreenPlanePoint(20.2, 0));
    EXPECT_EQ(mesh.GetEdgeCount(), 4);
    EXPECT_EQ(mesh.GetVertexCount(), 5);
}

TEST_F(CMeshOutlineEdit, DeletingANodeJoinsItsNeighboursUnderTheIncomingEdgeId) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {20, 0}});
    mesh.PickedVertices().emplace(1, v[1]);
    mesh.DeletePickedVertices(); // selection mode 3: nothing happens
    EXPECT_EQ(mesh.GetVertexCount(), 3);

    mesh.SetSelectionMode(1);
    mesh.DeletePickedVertices();
    EXPECT_EQ(mesh.GetVertexCount(), 2);
    EXPECT_EQ(mesh.GetEdgeCount(), 1);
    ASSERT_NE(mesh.GetEdge(0), nullptr);
    EXPECT_EQ(mesh.GetEdge(0)->GetStart(), v[0]);
    EXPECT_EQ(mesh.GetEdge(0)->GetEnd(), v[2]);
    EXPECT_EQ(v[0]->GetEdgeUnderId(0), mesh.GetEdge(0));
    EXPECT_EQ(v[2]->GetEdgeUnderId(0), mesh.GetEdge(0));
    EXPECT_EQ(mesh.PickedVerticesBegin(), mesh.PickedVerticesEnd());

    // A two-node line keeps its nodes.
    mesh.PickedVertices().emplace(0, v[0]);
    mesh.DeletePickedVertices();
    EXPECT_EQ(mesh.GetVertexCount(), 2);

    // The end of an open chain has no successor: it goes with its edge.
    CMesh chain;
    auto w = AddChain(chain, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    chain.SetSelectionMode(1);
    chain.PickedVertices().emplace(3, w[3]);
    chain.PickedVertices().emplace(2, w[2]);
    chain.DeletePickedVertices();
    // Node 2 first: 1 and 3 joined under edge id 1; then node 3 with that edge.
    EXPECT_EQ(chain.GetVertexCount(), 2);
    ExpectSpans(chain, {{0, 10}});
}

TEST_F(CMeshOutlineEdit, WindingAndEvenOddInsideTests) {
    CMesh square;
    AddChain(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    CMesh probe;
    auto in = AddChain(probe, {{4, 5}, {6, 5}});
    auto out = AddChain(probe, {{14, 5}, {16, 5}});
    const CEdge& inside = *in[0]->IncidentEdges()[0];
    const CEdge& outside = *out[0]->IncidentEdges()[0];
    EXPECT_TRUE(square.EdgeMidpointInside(inside));
    EXPECT_FALSE(square.EdgeMidpointInside(outside));
    EXPECT_TRUE(square.EdgeMidpointInsideEvenOdd(inside));
    EXPECT_FALSE(square.EdgeMidpointInsideEvenOdd(outside));

    // Wound twice: winding 2 is inside, an even number of crossings is not.
    CMesh twice;
    AddChain(twice, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    AddChain(twice, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    EXPECT_TRUE(twice.EdgeMidpointInside(inside));
    EXPECT_FALSE(twice.EdgeMidpointInsideEvenOdd(inside));

    // Two vertices or fewer are never around anything.
    CMesh segment;
    AddChain(segment, {{0, 0}, {10, 10}});
    EXPECT_FALSE(segment.EdgeMidpointInsideEvenOdd(inside));
}

TEST_F(CMeshOutlineEdit, NearestIntersectionPrefersTheNearestAndThenTheLowestId) {
    CMesh line;
    AddChain(line, {{0, 0}, {10, 0}});
    CMesh walls;
    AddChain(walls, {{30, -5}, {30, 5}});    // edge 0: 20 beyond the end
    AddChain(walls, {{-4, -5}, {-4, 5}});    // edge 1: 4 before the start
    AddChain(walls, {{14, 5}, {14, -5}});    // edge 2: 4 beyond the end
    AddChain(walls, {{14, -20}, {14, -10}}); // edge 3: runs away from the line's crossing
    int end = -7;
    int key = -7;
    CVector x;
    line.NearestIntersection(0, end, walls, x, key);
    EXPECT_EQ(key, 1); // ties keep the lower id
    EXPECT_EQ(end, 0);
    EXPECT_DOUBLE_EQ(x.x, -4);

    CMesh none;
    line.NearestIntersection(0, end, none, x, key);
    EXPECT_EQ(key, -1);
    line.NearestIntersection(9, end, walls, x, key);
    EXPECT_EQ(key, -1);
}

TEST_F(CMeshOutlineEdit, ClipperIntersectionOfTwoSquares) {
    CMesh a;
    AddChain(a, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    CMesh b;
    AddChain(b, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true);
    std::unique_ptr<CMesh> common = a.IntersectOutline(b);
    ASSERT_TRUE(common);
    EXPECT_EQ(common->GetVertexCount(), 4);
    EXPECT_EQ(common->GetEdgeCount(), 3);
    for (const auto& [id, vertex] : common->VertexMap()) {
        EXPECT_TRUE(vertex->m_position.x == 5 || vertex->m_position.x == 10);
        EXPECT_TRUE(vertex->m_position.y == 5 || vertex->m_position.y == 10);
    }
    EXPECT_DOUBLE_EQ(a.Bounds().min.x, 5);
    EXPECT_DOUBLE_EQ(a.Bounds().max.y, 10);

    // Coordinates round half up at 1000 units per millimetre.
    CMesh c;
    AddChain(c, {{-0.0005, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    std::unique_ptr<CMesh> rounded = c.IntersectOutline(a);
    bool origin = false;
    for (const auto& [id, vertex] : rounded->VertexMap())
        origin = origin || (vertex->m_position.x == 0 && vertex->m_position.y == 0);
    EXPECT_TRUE(origin);
}

TEST_F(CMeshOutlineEdit, ClipperIntersectionKeepsEveryResultPath) {
    // A U shape cut by a bar across both arms: two separate pieces.
    CMesh u;
    AddChain(u, {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, true);
    CMesh bar;
    AddChain(bar, {{-5, 20}, {35, 20}, {35, 25}, {-5, 25}}, true);
    std::unique_ptr<CMesh> pieces = u.IntersectOutline(bar);
    EXPECT_EQ(pieces->GetVertexCount(), 8);
    EXPECT_EQ(pieces->GetEdgeCount(), 6); // no edge closes a path, none joins the two
}

TEST_F(CMeshOutlineEdit, ClipperIntersectionRefusesCoordinatesItCannotHold) {
    // 4.7e15 mm is just past the clipper's 64-bit range at 1000 units per millimetre.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {4.7e15, -1e300, nan}) {
        CMesh a;
        AddChain(a, {{0, 0}, {bad, 0}, {10, 10}}, true);
        CMesh b;
        AddChain(b, {{0, 0}, {10, 0}, {10, 10}}, true);
        std::unique_ptr<CMesh> result = a.IntersectOutline(b);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetVertexCount(), 0);
        EXPECT_TRUE(a.Bounds().IsEmpty());
        EXPECT_EQ(a.GetVertexCount(), 3);
    }
}

TEST_F(CMeshOutlineEdit, MergeKeepsBothOutsidesWithOwnVertices) {
    // Clockwise squares overlapping in (10, 8)-(15, 15).
    CMesh a;
    AddChain(a, {{0, 0}, {0, 15}, {15, 15}, {15, 0}}, true);
    {
        CMesh b;
        AddChain(b, {{10, 8}, {10, 25}, {30, 25}, {30, 8}}, true);
        a.MergeOutline(b);
        EXPECT_EQ(b.GetVertexCount(), 6); // split at both crossings
    }
    // b and the working copies are gone: every edge's ends are this mesh's vertices.
    EXPECT_EQ(a.GetEdgeCount(), 8);
    for (const auto& [id, edge] : a.EdgeMap()) {
        EXPECT_EQ(a.GetVertex(edge->GetStart()->m_id), edge->GetStart());
        EXPECT_EQ(a.GetVertex(edge->GetEnd()->m_id), edge->GetEnd());
        EXPECT_FALSE(edge->GetStart()->m_position.x > 10 && edge->GetStart()->m_position.x < 15 &&
                     edge->GetStart()->m_position.y > 8 && edge->GetStart()->m_position.y < 15);
    }
}

TEST_F(CMeshOutlineEdit, ClipKeepsOneSide) {
    CMesh line;
    AddChain(line, {{0, 5}, {20, 5}});
    CMesh box; // counterclockwise, for the winding test
    AddChain(box, {{5, 0}, {15, 0}, {15, 10}, {5, 10}}, true);
    line.ClipOutline(box, true);
    EXPECT_EQ(line.GetEdgeCount(), 1);
    ExpectSpans(line, {{5, 15}});

    CMesh other;
    AddChain(other, {{0, 5}, {20, 5}});
    CMesh clockwise;
    AddChain(clockwise, {{5, 0}, {5, 10}, {15, 10}, {15, 0}}, true);
    other.ClipOutline(clockwise, false);
    EXPECT_EQ(other.GetEdgeCount(), 2); // the inside piece is removed
}

TEST_F(CMeshOutlineEdit, AreNeighbours) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {10, 0}, {20, 0}});
    EXPECT_TRUE(mesh.AreNeighbours(0, 1));
    EXPECT_TRUE(mesh.AreNeighbours(1, 0));
    EXPECT_FALSE(mesh.AreNeighbours(0, 2));
    EXPECT_FALSE(mesh.AreNeighbours(0, 9));
}

namespace {
// A closed polygon of n vertices about the origin whose radius alternates
// between r and r + wobble.
void BuildOutline(CMesh& mesh, int n, double r, double wobble) {
    std::vector<CVertex*> v;
    for (int i = 0; i < n; ++i) {
        const double a = 6.28318530717958 * i / n;
        const double radius = r + (i % 2 ? wobble : 0);
        v.push_back(AddPoint(mesh, radius * std::cos(a), radius * std::sin(a), static_cast<float>(i)));
    }
    for (int i = 0; i < n; ++i)
        new CEdge(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>((i + 1) % n)]);
}

// The cut as the plain double loop does it: every cutting edge against every
// edge, each point split with CMesh::SplitAt, then the removals.
void ReferenceCut(std::vector<CVector>& points, CMesh& mesh, CMesh& cutting, bool keepInside) {
    for (const auto& [cutId, cut] : cutting.EdgeMap())
        for (const auto& [id, edge] : mesh.EdgeMap()) {
            CVector x;
            if (!edge->Crosses(*cut, &x) || !std::isfinite(x.x) || !std::isfinite(x.y)) continue;
            const bool listed = std::any_of(points.begin(), points.end(), [&x](const CVector& p) {
                return static_cast<float>(CVector::Length(CVector::Sub(p, x), false)) < 1.0f;
            });
            if (!listed) points.push_back(x);
        }
    for (const CVector& p : points) {
        mesh.SplitAt(p);
        cutting.SplitAt(p);
    }
    std::vector<int> removed;
    for (const auto& [id, edge] : mesh.EdgeMap())
        if (keepInside ? !cutting.EdgeMidpointInside(*edge) : cutting.EdgeMidpointInsideConvex(*edge, false))
            removed.push_back(id);
    for (int id : removed)
        mesh.RemoveEdge(id);
}

// Vertex ids with positions and edge ids with their ends' ids, in id order.
std::string Shape(const CMesh& mesh) {
    std::string s;
    for (const auto& [id, v] : mesh.VertexMap())
        s += "v" + std::to_string(id) + "(" + std::to_string(v->m_position.x) + "," +
             std::to_string(v->m_position.y) + ")";
    for (const auto& [id, e] : mesh.EdgeMap())
        s += "e" + std::to_string(id) + ":" + std::to_string(e->GetStart()->m_id) + "-" +
             std::to_string(e->GetEnd()->m_id);
    return s;
}
} // namespace

TEST_F(CMeshOutlineEdit, CutFindsTheSameCrossingsAndPiecesAsThePlainDoubleLoop) {
    struct Case {
        int n;
        double wobble;
        bool keepInside;
        double zoom;
        double strayReach = 400;
    };
    // The last case's stray edges, one in each mesh, span far more than the outlines' edges.
    for (const Case& c : {Case{60, 20, false, 1}, Case{61, 35, true, 1}, Case{200, 20, false, 0.5},
                          Case{90, 14, true, 3}, Case{400, 20, false, 2, 20000}}) {
        UseZoomedView(c.zoom);
        CMesh outline, star;
        BuildOutline(outline, c.n, 300, 0);
        BuildOutline(star, c.n, 290, c.wobble);
        // A stray edge crossing everything, and a point listed before the call.
        new CEdge(AddPoint(star, -c.strayReach, 3), AddPoint(star, c.strayReach, -5));
        if (c.strayReach > 400) new CEdge(AddPoint(outline, 7, -c.strayReach), AddPoint(outline, -2, c.strayReach));
        CMesh refOutline(outline), refStar(star);
        std::vector<CVector> points{CVector(300, 0, 0)};
        std::vector<CVector> refPoints = points;
        outline.CutAtIntersections(points, star, c.keepInside, false);
        ReferenceCut(refPoints, refOutline, refStar, c.keepInside);
        ASSERT_EQ(points.size(), refPoints.size()) << c.n;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, refPoints[i].x) << c.n << " " << i;
            EXPECT_EQ(points[i].y, refPoints[i].y) << c.n << " " << i;
        }
        EXPECT_EQ(Shape(outline), Shape(refOutline)) << c.n;
        EXPECT_EQ(Shape(star), Shape(refStar)) << c.n;
        EXPECT_EQ(outline.GetEdgeCount(), refOutline.GetEdgeCount()) << c.n;
        EXPECT_GT(points.size(), 10u);
    }
}

// Single edges whose lines meet near the end of the slack of one or both
// segments, at angles down to nearly parallel: the quick refusal of pairs
// that cannot cross must keep every pair the full test accepts.
TEST_F(CMeshOutlineEdit, CutKeepsCrossingsAtTheEdgeOfTheSlack) {
    UseZoomedView(1);
    std::uint32_t seed = 12345;
    auto random = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    int crossings = 0;
    for (int k = 0; k < 3000; ++k) {
        const double length = 0.5 + 60 * random();
        const double slack = 5;
        // The meeting point on the edge's line, just inside or outside its slack.
        const double nudge = (random() - 0.5) * (k % 3 == 0 ? 1e-2 : 1e-5);
        const double along = k % 2 ? length + slack + nudge : -slack - nudge;
        const double angle = std::pow(10.0, -4 * random()) * (k % 4 < 2 ? 1 : -1);
        const double cutLength = 0.5 + 60 * random();
        // The meeting point sits at one end of the cut's slack, or well inside the cut.
        const double before = k % 5 == 0 ? cutLength + slack + (random() - 0.5) * 1e-3 : cutLength * random();
        const CVector meet(along, 0, 0);
        const CVector u(std::cos(angle), std::sin(angle), 0);
        CMesh mesh, cutting;
        new CEdge(AddPoint(mesh, 0, 0, 0), AddPoint(mesh, length, 0, 1));
        new CEdge(AddPoint(cutting, meet.x - u.x * before, meet.y - u.y * before, 0),
                  AddPoint(cutting, meet.x + u.x * (cutLength - before), meet.y + u.y * (cutLength - before), 1));
        CMesh refMesh(mesh), refCutting(cutting);
        std::vector<CVector> points, refPoints;
        mesh.CutAtIntersections(points, cutting, false, false);
        ReferenceCut(refPoints, refMesh, refCutting, false);
        ASSERT_EQ(points.size(), refPoints.size()) << k;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, refPoints[i].x) << k;
            EXPECT_EQ(points[i].y, refPoints[i].y) << k;
        }
        crossings += static_cast<int>(points.size());
    }
    // Both sides of the boundary are met.
    EXPECT_GT(crossings, 300);
    EXPECT_LT(crossings, 2700);
}
