/*
 * Checks a vertex in four roles: as keeper of its edge links, as a byte record, as a point to
 * offset or transform, and as a lit corner. An edge links itself to its two vertices when
 * constructed, and the link and offset tests start from chains built that way. The record tests
 * depend on the view set in CMesh, whose format version decides the layout, and the transform and
 * lighting tests reset the shared view matrices first.
 */
#include "mesh/CVertex.h"
#include "support/vector_expect.h"

#include <cmath>

#include <gtest/gtest.h>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/LightingRecord.h"
#include "mesh/MeshHandOff.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"

namespace {
// A view that answers nothing but a chosen format version. CMesh keeps a pointer to it, so a test
// has to set the view back to null before the local object goes out of scope.
struct FixedVersion : MeshViewHook {
    explicit FixedVersion(int v) : version(v) {}
    int DrawingFormatVersion() const override { return version; }
    int version;
};
} // namespace

TEST(CVertex, LinkingAnEdgeCountsOnBothEnds) {
    CMesh mesh;
    CVertex* a = AddPoint(mesh, 0, 0);
    CVertex* b = AddPoint(mesh, 1, 0);
    auto* e = new CEdge(a, b);
    EXPECT_EQ(e->GetId(), 0);
    for (CVertex* v : {a, b}) {
        EXPECT_EQ(v->GetEdgeUnderId(0), e);
        EXPECT_EQ(v->EdgeCounter(), 1);
        EXPECT_EQ(v->m_linkCount, 1);
    }
}

TEST(CVertex, SelfLoopKeepsOneEntryButCountsTwice) {
    CMesh mesh;
    CVertex* a = AddPoint(mesh, 0, 0);
    // Both ends are the same vertex: the second link falls on the same id and adds no entry, yet
    // the two counters go up once per end.
    new CEdge(a, a);
    EXPECT_EQ(a->EdgeCount(), 1);
    EXPECT_EQ(a->EdgeCounter(), 2);
    EXPECT_EQ(a->m_linkCount, 2);
}

TEST(CVertex, PredecessorsAndSuccessorsSwapWhenEdgesReverse) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(v[1]->Predecessors(), std::vector<CVertex*>{v[0]});
    EXPECT_EQ(v[1]->Successors(), std::vector<CVertex*>{v[2]});
    for (CEdge* e : mesh.GetEdges())
        e->Reverse();
    // Edge 0 now runs v[1] to v[0] and edge 1 runs v[2] to v[1]. Neighbours ignores direction and
    // keeps its order.
    EXPECT_EQ(v[1]->Predecessors(), std::vector<CVertex*>{v[2]});
    EXPECT_EQ(v[1]->Successors(), std::vector<CVertex*>{v[0]});
    EXPECT_EQ(v[1]->Neighbours(), (std::vector<CVertex*>{v[0], v[2]}));
    EXPECT_TRUE(v[1]->IsNeighbour(v[2]));
    EXPECT_FALSE(v[0]->IsNeighbour(v[2]));
}

TEST(CVertex, UnlinkWithACopyOfTheEdgeRemovesTheEntryUnderItsId) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {1, 0}});
    CEdge* e = mesh.GetEdge(0);
    {
        CEdge copy(*e);
        // The copy has another address but the same id, and the id is what the lookup goes by. The
        // second call finds nothing left under it and returns false.
        EXPECT_TRUE(v[0]->UnlinkEdge(&copy));
        EXPECT_EQ(v[0]->EdgeCount(), 0);
        EXPECT_EQ(v[0]->EdgeCounter(), 0);
        EXPECT_FALSE(v[0]->UnlinkEdge(&copy));
    }
    // Destroying the copy took nothing from the end it was not unlinked from.
    EXPECT_EQ(v[1]->GetEdgeUnderId(0), e);
}

TEST(CVertex, ForgetEdgeAnswersOneWhenTheEdgeIsNotListed) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {1, 0}, {2, 0}});
    CEdge* first = mesh.GetEdge(0);
    // v[2] holds just edge 1, so edge 0 is not listed and the answer is 1. The next call also
    // gives 1 although it does remove the edge, so a caller can't tell the two cases apart; 0
    // comes when the last edge goes.
    EXPECT_EQ(v[2]->ForgetEdge(first), 1);
    EXPECT_EQ(v[1]->ForgetEdge(first), 1); // one edge left
    EXPECT_EQ(v[1]->EdgeCount(), 1);
    EXPECT_EQ(v[0]->ForgetEdge(first), 0);
}

TEST(CVertex, CopyFromKeepsTheTargetsLinksAndMesh) {
    CMesh mesh, other;
    auto v = AddChain(mesh, {{0, 0}, {1, 0}});
    // The source lives in another mesh, has no edges and is selected, so anything wrongly carried
    // over shows up in the checks below.
    CVertex* source = AddPoint(other, 5, 6, 3.5f);
    source->m_colour = CCVector(1, 2, 3);
    source->SetSelected(true);
    v[0]->CopyFrom(*source);
    ExpectPoint(v[0]->m_position, 5, 6);
    EXPECT_EQ(v[0]->CurveParam(), 3.5f);
    EXPECT_EQ(v[0]->m_colour.blue, 3);
    EXPECT_EQ(v[0]->GetMesh(), &mesh);
    EXPECT_EQ(v[0]->EdgeCount(), 1);
    EXPECT_FALSE(v[0]->IsSelected());
}

TEST(CVertex, ReadsTheIdOnlyFromFormatVersionOne) {
    struct Case {
        int version;
        std::size_t bytes;
        int id;
    };
    // The written record has 116 bytes with id 9. Under version 0 the reader stops after 112 and
    // the vertex keeps its own id, 42; from version 1 on it reads the last four bytes too and
    // takes the 9.
    for (const Case& c : {Case{0, 112, 42}, Case{1, 116, 9}, Case{2, 116, 9}}) {
        ByteWriter w;
        CVertex(CVector(1, 2, 3), 4, 5, 9).WriteRecord(w);
        FixedVersion view(c.version);
        CMesh::SetView(&view);
        CVertex v(CVector(), 0, 0, 42);
        ByteReader r(w.Data());
        v.ReadRecord(r);
        EXPECT_EQ(r.Position(), c.bytes) << c.version;
        EXPECT_EQ(v.m_id, c.id) << c.version;
        ExpectPoint(v.m_position, 1, 2);
        EXPECT_EQ(v.m_secondParam, 5);
        CMesh::SetView(nullptr);
    }
}

TEST(CVertex, SkipsLegacyRecordsOf108Or112Bytes) {
    std::vector<std::uint8_t> bytes(200);
    // The version 2 record is four bytes longer. The buffer is larger than both, so the position
    // shows the size skipped and not the end of the data.
    for (auto [version, size] : {std::pair{0, 108u}, std::pair{2, 112u}}) {
        FixedVersion view(version);
        CMesh::SetView(&view);
        ByteReader r(bytes);
        CVertex::SkipRecord(r);
        EXPECT_EQ(r.Position(), size);
    }
    CMesh::SetView(nullptr);
}

// --- Offsets ---

TEST(CVertexOffset, CornerOfASquareMeetsTheTwoOffsetLines) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // The offset goes to the left of the edge direction. The edges at (10, 0) run along +x and +y,
    // so the shifted lines are y = 1 and x = 9, which meet at (9, 1). The normals (0, 1) and (-1,
    // 0) add up to (-1, 1), scaled to length 1.
    ExpectPoint(v[1]->OffsetPoint(1), 9, 1);
    ExpectPoint(v[1]->EdgeNormal(), -0.7071067811865475, 0.7071067811865475, 1e-6);
}

TEST(CVertexOffset, OpenEndMovesAlongItsEdgesNormal) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {10, 10}});
    ExpectPoint(v[0]->OffsetPoint(2), 0, 2, 1e-6);
    ExpectPoint(v[2]->OffsetPoint(2), 8, 10, 1e-6);
}

TEST(CVertexOffset, IsolatedCollinearVertexTakesTheMidpointOfItsNeighbours) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {4, 0}, {10, 0}});
    // The neighbours' offsets are (0, 1) and (10, 1). Their midpoint is x = 5, so the vertex also
    // slides along the line from x = 4.
    ExpectPoint(v[1]->OffsetPoint(1), 5, 1, 1e-6);
}

TEST(CVertexOffset, SlightTurnCountsAsCollinear) {
    CMesh mesh;
    // The second edge turns by about 4 degrees: |D1 - D0| < 0.1.
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {20, 0.7}});
    // D1 is about (0.998, 0.070), so |D1 - D0| is about 0.07 and the midpoint rule applies instead
    // of the intersection.
    const CVector p = v[1]->OffsetPoint(1);
    const CVector a = v[0]->OffsetPoint(1);
    const CVector b = v[2]->OffsetPoint(1);
    ExpectPoint(p, (a.x + b.x) / 2, (a.y + b.y) / 2);
}

TEST(CVertexOffset, CollinearRunEndsAndMovesAlongTheSharedNormal) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0}});
    // Both neighbours of v[2] are collinear vertices themselves. The result is its own position
    // moved by the normal (0, 1).
    ExpectPoint(v[2]->OffsetPoint(1), 6, 1, 1e-6);
    // A vertex next to the run's end: midpoint of the end's offset and the inner neighbour's.
    ExpectPoint(v[1]->OffsetPoint(1), 3, 1, 1e-6);
}

TEST(CVertexOffset, ReversalNeverYieldsTheNoMeetingMarker) {
    CMesh mesh;
    // The second edge runs almost straight back, so |D1 - D0| is near 2 and the collinear rule
    // does not apply, while the offset lines are nearly parallel. The expected point is v[1] moved
    // along the first edge's normal.
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {0, 0.0000001}});
    const CVector p = v[1]->OffsetPoint(1);
    EXPECT_NE(p.x, 1e-10);
    ExpectPoint(p, 10, 1, 1e-6);
}

TEST(CVertex, TransformFromMovesPositionAndNormalAlike) {
    UseIdentityView();
    CTVector builder;
    builder.Translate(CVector(10, 0, 0));
    builder.Apply();
    CVertex source(CVector(1, 1, 0), 3, 0, 4);
    source.SetNormal(CVector(0, 3, 4));
    CVertex target(CVector(), 7, 0, 9);
    target.TransformFrom(source);
    ExpectPoint(target.m_position, 11, 1);
    // The normal is a point to the transform: translated too, then scaled to length 1.
    const CVector n = target.GetNormal();
    // The normal (0, 3, 4) becomes (10, 3, 4), with squared length 100 + 9 + 16 = 125.
    const double length = std::sqrt(125.0);
    EXPECT_DOUBLE_EQ(n.x, 10 / length);
    EXPECT_DOUBLE_EQ(n.y, 3 / length);
    EXPECT_DOUBLE_EQ(n.z, 4 / length);
    EXPECT_EQ(target.CurveParam(), 7);
    EXPECT_EQ(target.m_id, 9);
}

// --- Lighting ---

// A vertex at the origin of a mesh lit by its own lighting record.
class CVertexShade : public ::testing::Test {
protected:
    void SetUp() override {
        UseIdentityView();
        // The mesh gets the address of the record, so a test can change the light afterwards and
        // the next Shade uses the new values.
        mesh.SetTexture(nullptr, 0, 0, &light);
        vertex = AddPoint(mesh, 0, 0);
    }
    CMesh mesh;
    LightingRecord light;
    CVertex* vertex = nullptr;
};

TEST_F(CVertexShade, DoublesOnlyTheDepthProductOfTheNormal) {
    light.specularExponent = 1;
    light.colour3 = CCVector(1, 1, 1);
    light.lightPosition = CVector(0, 0, 1000);
    struct Case {
        CVector eye;
        CVector normal;
        float diffuse;
    };
    // The unit view direction V = (P - eye) / |P - eye|, with P at the origin.
    for (const Case& c :
         {Case{CVector(-1, 0, 0), CVector(1, 0, 0), 1.0f}, Case{CVector(0, 0, -1), CVector(0, 0, 1), 2.0f}}) {
        light.eyePosition = c.eye;
        vertex->SetNormal(c.normal);
        vertex->Shade(nullptr);
        EXPECT_FLOAT_EQ(vertex->m_shade.red, c.diffuse);
        EXPECT_TRUE(vertex->m_visible);
    }
}

TEST_F(CVertexShade, HighlightFollowsTheReflectedViewDirection) {
    // An odd exponent keeps the sign of a negative cosine: (-1)^3 = -1. The zero highlight at the
    // end therefore shows that the negative case is cut off.
    light.specularExponent = 3;
    light.colour1 = CCVector(0.75, 0.75, 0.75); // diffuse, never the highlight
    light.colour2 = CCVector(0.5, 0.25, 1);
    light.colour5 = CCVector(0.125, 0, 0);
    light.eyePosition = CVector(0, 0, -1);
    vertex->SetNormal(CVector(0, 0, 1));
    // The light straight along the reflection: full highlight.
    light.lightPosition = CVector(0, 0, -1000);
    vertex->Shade(nullptr);
    EXPECT_FLOAT_EQ(vertex->m_highlight.red, 0.5f);
    EXPECT_FLOAT_EQ(vertex->m_highlight.blue, 1.0f);
    // The shade holds just the red of colour5; the highlight stays in its own field and is not
    // added in.
    EXPECT_FLOAT_EQ(vertex->m_shade.red, 0.125f);
    // The light behind: no highlight.
    light.lightPosition = CVector(0, 0, 1000);
    vertex->Shade(nullptr);
    EXPECT_FLOAT_EQ(vertex->m_highlight.red, 0.0f);
}
