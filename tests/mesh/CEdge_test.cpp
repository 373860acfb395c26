#include "mesh/CEdge.h"
#include "support/vector_expect.h"

#include <gtest/gtest.h>

#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/PickTolerance.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"

namespace {
// A mesh holding one edge between two points with the given curve parameters.
struct OneEdge {
    OneEdge(double x0, double y0, double x1, double y1, float t0 = 0, float t1 = 1) {
        a = AddPoint(mesh, x0, y0, t0);
        b = AddPoint(mesh, x1, y1, t1);
        edge = new CEdge(a, b);
    }
    CMesh mesh;
    CVertex* a;
    CVertex* b;
    CEdge* edge;
};
} // namespace

TEST(CEdge, OtherAnswersNullForAVertexThatIsNeitherEnd) {
    OneEdge e(0, 0, 1, 0);
    CVertex* c = AddPoint(e.mesh, 5, 5);
    EXPECT_EQ(e.edge->Other(e.a), e.b);
    EXPECT_EQ(e.edge->Other(e.b), e.a);
    EXPECT_EQ(e.edge->Other(c), nullptr);
}

TEST(CEdge, FromVertexValuesOwnsItsTwoCopies) {
    CMesh mesh;
    CVertex* a = AddPoint(mesh, 0, 0);
    CVertex* b = AddPoint(mesh, 3, 0);
    CEdge* edge = CEdge::FromVertexValues(*a, *b);
    EXPECT_EQ(mesh.GetEdge(edge->GetId()), edge);
    EXPECT_NE(edge->GetStart(), a);
    ExpectPoint(edge->GetPoint(1), 3, 0);
    // The stored vertices are not linked to it; the copies are.
    EXPECT_EQ(a->EdgeCount(), 0);
    EXPECT_EQ(edge->GetStart()->GetEdgeUnderId(edge->GetId()), edge);
    // Removing the edge leaves the stored vertices that carry the copies' ids.
    mesh.RemoveEdge(edge->GetId());
    EXPECT_EQ(mesh.GetVertex(0), a);
    EXPECT_EQ(mesh.GetVertex(1), b);
}

TEST(CEdge, DirectionAndLeftNormal) {
    OneEdge e(0, 0, 3, 4);
    const CVector d = e.edge->Direction();
    ExpectPoint(d, 0.6, 0.8, 1e-12);
    ExpectPoint(e.edge->Normal(), -0.8, 0.6, 1e-6);
    OneEdge zero(2, 2, 2, 2);
    const CVector z = zero.edge->Direction();
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    ExpectPoint(zero.edge->Normal(), 0, 1, 1e-6);
}

TEST(CEdge, DistanceToTheLineWithItsFoot) {
    CVector foot;
    OneEdge horizontal(0, 1, 10, 1);
    EXPECT_FLOAT_EQ(horizontal.edge->DistanceTo(CVector(5, 3, 0), &foot), 2.0f);
    ExpectPoint(foot, 5, 1);
    OneEdge vertical(0, 1, 0, 11);
    EXPECT_FLOAT_EQ(vertical.edge->DistanceTo(CVector(5, 3, 0)), 5.0f);
}

TEST(CEdge, ParamAtPointOnScreen) {
    UseIdentityView();
    struct Case {
        float t0, t1;
        double px, py;
        float expected;
    };
    const Case cases[] = {
        {2, 3, 0, 0, 2.0001f},   // on the start: clamped off the end vertex
        {2, 3, 100, 0, 2.9999f}, // on the end
        {0.5f, 0, 50, 0, 0.75f}, // an end parameter of 0 counts as 1
        {2, 3, 50, 20, -1},      // farther than the pick tolerance
        {2, 3, 103, 0, -1},      // on the line, 3 beyond the end
        {2, 3, 25, 2, 2.25f},    // near the edge: the foot's fraction
    };
    for (const Case& c : cases) {
        OneEdge e(0, 0, 100, 0, c.t0, c.t1);
        CVector foot(7, 7, 7);
        EXPECT_FLOAT_EQ(e.edge->ParamAtPoint(CVector(c.px, c.py, 0), &foot), c.expected)
            << c.px << "," << c.py;
    }
    OneEdge e(0, 0, 100, 0, 2, 3);
    PickTolerance() = 1.5;
    EXPECT_EQ(e.edge->ParamAtPoint(CVector(25, 2, 0), nullptr), -1);
}

TEST(CEdge, SplitAtPlacesANewVertexAndTwoNewEdges) {
    OneEdge e(0, 0, 10, 0, 4, 5);
    e.a->m_secondParam = 0;
    e.b->m_secondParam = 1;
    e.a->SetNormal(CVector(0, 0, 0));
    e.b->SetNormal(CVector(0, 0, 1));
    CVertex* v = e.edge->SplitAt(4.25f);
    ExpectPoint(v->m_position, 2.5, 0);
    EXPECT_EQ(v->CurveParam(), 4.25f);
    EXPECT_EQ(v->m_secondParam, 4.25f); // weighted by x itself
    EXPECT_DOUBLE_EQ(v->GetNormal().z, 4.25f);
    EXPECT_EQ(v->m_id, 2);
    // The old edge stays stored, no longer listed by its ends.
    EXPECT_EQ(e.mesh.GetEdge(0), e.edge);
    EXPECT_EQ(e.a->GetEdgeUnderId(0), nullptr);
    ASSERT_NE(e.mesh.GetEdge(1), nullptr);
    ASSERT_NE(e.mesh.GetEdge(2), nullptr);
    EXPECT_EQ(e.mesh.GetEdge(1)->GetStart(), e.a);
    EXPECT_EQ(e.mesh.GetEdge(1)->GetEnd(), v);
    EXPECT_EQ(e.mesh.GetEdge(2)->GetEnd(), e.b);
    e.mesh.RemoveEdge(0);
    EXPECT_EQ(e.mesh.GetVertexCount(), 3);
    EXPECT_EQ(e.mesh.GetEdgeCount(), 2);
}

TEST(CEdge, CrossesWithinFiveUnitsBeyondAnEnd) {
    OneEdge segment(0, 0, 10, 0);
    OneEdge near(14, -5, 14, 5);
    OneEdge far(16, -5, 16, 5);
    CVector x(7, 7, 7);
    EXPECT_EQ(near.edge->Crosses(*segment.edge, &x), 1);
    ExpectPoint(x, 14, 0);
    EXPECT_EQ(far.edge->Crosses(*segment.edge, &x), 0);
    ExpectPoint(x, 14, 0); // untouched
    // Against this edge's unbounded line the far segment meets it.
    EXPECT_EQ(segment.edge->CrossLine(*far.edge, &x), 1);
    ExpectPoint(x, 16, 0);
}

TEST(CEdge, EdgeVectorAndSettingAnEnd) {
    OneEdge e(1, 1, 5, 5);
    ExpectPoint(e.edge->GetPointOrVector(2), 4, 4);
    e.edge->SetVector(CVector(2, 0, 0), 0);
    ExpectPoint(e.b->m_position, 3, 1);
    e.b->SetPosition(CVector(5, 5, 0));
    e.edge->SetVector(CVector(2, 0, 0), 1);
    ExpectPoint(e.a->m_position, 3, 5);
    EXPECT_TRUE(e.edge->IsAhead(CVector(10, 10, 0)));
    OneEdge zero(2, 2, 2, 2);
    EXPECT_EQ(zero.edge->GetPointOrVector(5).w, 1);
    EXPECT_EQ(zero.edge->GetPointOrVector(5).x, 0);
}

TEST(CEdge, RecordNamesTheEndIds) {
    OneEdge e(0, 0, 1, 0);
    ByteWriter w;
    e.edge->WriteRecord(w);
    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadI32(), 0);
    EXPECT_EQ(r.ReadI32(), 1);
    EXPECT_TRUE(r.AtEnd());
}

TEST(CEdge, ShiftedCopyPastTheIntRangeNamesNoVertex) {
    CMesh source;
    CVertex* far = source.AddVertex(new CVertex(CVector(1, 1, 0), 0, 0, 0x7FFFFFFF), true);
    CVertex* zero = source.AddVertex(new CVertex(CVector(), 0, 0, 0), true);
    auto* edge = new CEdge(far, zero);

    CMesh target;
    AddPoint(target, 0, 0);
    CVertex* one = AddPoint(target, 1, 0);
    CEdge copy;
    copy.SetMesh(&target);
    copy.CopyFromShifted(*edge, 1);
    EXPECT_EQ(copy.GetStart(), nullptr);
    EXPECT_EQ(copy.GetEnd(), one);
}

TEST(CEdge, DeleteTriangleKeepsTheOtherTriangleOfASharedEdge) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {3, 0}, {0, 3}, {3, 3}});
    CTriangle* first = CTriangle::FromVertices(v[0], v[1], v[2]);
    CTriangle* second = CTriangle::FromVertices(v[1], v[3], v[2]);
    CEdge* shared = mesh.GetEdge(1); // from v[1] to v[2]
    ASSERT_EQ(TriangleIndicesOf(*shared), (std::vector<int>{0, 1}));
    EXPECT_EQ(shared->DeleteTriangle(first), 1);
    EXPECT_EQ(mesh.GetTriangle(0), second);
    EXPECT_EQ(TriangleIndicesOf(*shared), std::vector<int>{0});
    EXPECT_TRUE(shared->IsBorder());
    EXPECT_EQ(shared->DeleteTriangle(second), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), 0);
}

// A surface edge keeps up to two triangle indices in its own fields and the
// others in a block beside it; neither form shows to the edge's users.
TEST(CEdge, TriangleListReadsTheSameInsideTheEdgeAndBeyondIt) {
    CMesh mesh;
    CTriangle triangles[10] = {CTriangle(&mesh), CTriangle(&mesh), CTriangle(&mesh), CTriangle(&mesh),
                               CTriangle(&mesh), CTriangle(&mesh), CTriangle(&mesh), CTriangle(&mesh),
                               CTriangle(&mesh), CTriangle(&mesh)};
    for (int i = 0; i < 10; ++i)
        triangles[i].Index() = i;
    using Op = void (*)(CEdge&, CTriangle*);
    struct Step {
        const char* what;
        Op op;
        std::vector<int> indices;
        int count;
    };
    const Step steps[] = {
        {"first", [](CEdge& e, CTriangle* t) { e.AddTriangle(&t[4]); }, {4}, 1},
        {"second", [](CEdge& e, CTriangle* t) { e.AddTriangle(&t[9]); }, {4, 9}, 2},
        {"renumbered", [](CEdge& e, CTriangle*) { e.RenumberTriangle(9, 8); }, {4, 8}, 2},
        {"an absent one removed", [](CEdge& e, CTriangle*) { e.RemoveTriangle(3); }, {4, 8}, 2},
        {"third, beyond the edge", [](CEdge& e, CTriangle* t) { e.AddTriangle(&t[5]); }, {4, 8, 5}, 3},
        {"the middle one removed", [](CEdge& e, CTriangle*) { e.RemoveTriangle(8); }, {4, 5}, 2},
        {"all removed",
         [](CEdge& e, CTriangle*) {
             e.RemoveTriangle(4);
             e.RemoveTriangle(5);
         },
         {},
         0},
        {"again", [](CEdge& e, CTriangle* t) { e.AddTriangle(&t[2]); }, {2}, 1},
    };
    OneEdge inside(0, 0, 1, 0);
    // Each step on an edge whose list starts inside it, and on one whose
    // list went beyond it first (three added, then removed).
    OneEdge beyond(0, 0, 1, 0);
    for (int i : {0, 1, 2}) {
        beyond.edge->AddTriangle(&triangles[i]);
        ASSERT_EQ(beyond.edge->TriangleCount(), i + 1);
    }
    for (int i : {0, 1, 2})
        beyond.edge->RemoveTriangle(i);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (CEdge* edge : {inside.edge, beyond.edge}) {
            step.op(*edge, triangles);
            EXPECT_EQ(TriangleIndicesOf(*edge), step.indices);
            EXPECT_EQ(edge->TriangleCount(), step.count);
            EXPECT_EQ(edge->IsBorder(), step.count == 1);
            // A copy has the same list.
            const CEdge copy(*edge);
            EXPECT_EQ(TriangleIndicesOf(copy), step.indices);
            EXPECT_EQ(copy.TriangleCount(), step.count);
        }
    }
}

TEST(CEdge, CopiedAndReadTriangleListsKeepTheirIndicesAndCounts) {
    CMesh mesh;
    CTriangle t1(&mesh), t4(&mesh), t9(&mesh);
    t1.Index() = 1, t4.Index() = 4, t9.Index() = 9;
    OneEdge two(0, 0, 1, 0);
    two.edge->AddTriangle(&t4);
    two.edge->AddTriangle(&t9);

    CMesh target;
    AddPoint(target, 0, 0);
    AddPoint(target, 1, 0);
    // A fresh edge takes the list; one with a list of its own adds it after
    // its own and takes the count.
    CEdge fresh;
    fresh.SetMesh(&target);
    fresh.CopyFrom(*two.edge);
    EXPECT_EQ(TriangleIndicesOf(fresh), (std::vector<int>{4, 9}));
    EXPECT_EQ(fresh.TriangleCount(), 2);
    CEdge listed;
    listed.SetMesh(&target);
    listed.AddTriangle(&t1);
    listed.CopyFrom(*two.edge);
    EXPECT_EQ(TriangleIndicesOf(listed), (std::vector<int>{1, 4, 9}));
    EXPECT_EQ(listed.TriangleCount(), 2);

    // Reading a record clears the count and keeps the list.
    auto* read = new CEdge();
    read->SetMesh(&target);
    read->AddTriangle(&t4);
    read->AddTriangle(&t9);
    read->LinkRecord(0, 1);
    EXPECT_EQ(TriangleIndicesOf(*read), (std::vector<int>{4, 9}));
    EXPECT_EQ(read->TriangleCount(), 0);
    EXPECT_TRUE(read->IsLoaded());
}
