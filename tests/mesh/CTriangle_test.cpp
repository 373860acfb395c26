/*
 * Follows a triangle from its making, out of vertices or edges, through removal and copying to its
 * byte record. The factories do the linking, so the tests look for the result in the vertices,
 * edges and mesh as well as in the triangle itself. Ids count up from 0 in each new mesh, and the
 * expected numbers rely on that.
 */
#include "mesh/CTriangle.h"

#include <gtest/gtest.h>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"

TEST(CTriangle, FromVerticesMakesMissingEdgesAndRecordsItself) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {3, 0}, {0, 3}}); // edges 0 and 1 exist
    CTriangle* t = CTriangle::FromVertices(v[0], v[1], v[2]);
    EXPECT_EQ(t->GetIndex(), 0);
    EXPECT_EQ(t->GetMesh(), &mesh);
    // The chain lacks an edge between v[2] and v[0], so one is made under the next id, 2, while
    // edges 0 and 1 are reused.
    EXPECT_EQ(mesh.GetEdgeCount(), 3);
    EXPECT_EQ(t->GetEdgeId(0), 0);
    EXPECT_EQ(t->GetEdgeId(1), 1);
    EXPECT_EQ(t->GetEdgeId(2), 2);
    for (CVertex* vertex : v)
        EXPECT_EQ(vertex->Triangles(), std::vector<CTriangle*>{t});
    for (int id : {0, 1, 2}) {
        EXPECT_EQ(TriangleIndicesOf(*mesh.GetEdge(id)), std::vector<int>{0});
        EXPECT_TRUE(mesh.GetEdge(id)->IsBorder());
    }
    EXPECT_TRUE(v[0]->OnBorder());
}

TEST(CTriangle, FromEdgesTakesTheVerticesOfItsEdges) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {3, 0}, {0, 3}}, true);
    CTriangle* t = CTriangle::FromEdges(mesh.GetEdge(0), mesh.GetEdge(1), mesh.GetEdge(2));
    EXPECT_EQ(t->GetVertex(0), mesh.GetVertex(0));
    EXPECT_EQ(t->GetVertex(1), mesh.GetVertex(1));
    EXPECT_EQ(t->GetVertex(2), mesh.GetVertex(2));
    EXPECT_EQ(mesh.GetEdge(2)->TriangleCount(), 1);
}

TEST(CTriangle, DetachEndsTheRemovalLoopsOfVerticesAndEdges) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {3, 0}, {0, 3}, {3, 3}});
    CTriangle::FromVertices(v[0], v[1], v[2]);
    // Shares the edge v[1]-v[2] with the first triangle. Both have v[1] as a corner, so clearing
    // v[1] has to empty the mesh and leave no stale entry at v[2] or on an edge.
    CTriangle::FromVertices(v[1], v[3], v[2]);
    v[1]->DeleteTriangles();
    EXPECT_EQ(mesh.GetTriangleCount(), 0);
    EXPECT_EQ(v[2]->TriangleCount(), 0);
    for (CEdge* e : mesh.GetEdges())
        EXPECT_EQ(e->TriangleCount(), 0);
}

TEST(CTriangle, CopyKeepsTheFieldsAndTheLinks) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {3, 0}, {0, 3}});
    CTriangle* t = CTriangle::FromVertices(v[0], v[1], v[2]);
    t->m_colour = CCVector(0.5, 0.25, 1);
    t->m_values[6] = 7;
    CAABB region;
    region.Update(CVector(0, 0, 0));
    region.Update(CVector(10, 10, 0));
    CQuadTree& tree = t->BoxTree(1);
    tree.box = region;
    CAABB left, right;
    left.Update(CVector(1, 1, 0));
    right.Update(CVector(9, 9, 0));
    // The boxes at (1, 1) and (9, 9) lie in opposite quarters of the 10 by 10 region, which makes
    // the tree split. The copy below takes the box and the item count but not the children.
    tree.InsertTriangle(t, left);
    tree.InsertTriangle(t, right);
    ASSERT_FALSE(tree.children.empty());
    const CTriangle copy(*t);
    EXPECT_TRUE(copy.BoxTree(1).children.empty());
    EXPECT_EQ(copy.BoxTree(1).itemCount, tree.itemCount);
    EXPECT_EQ(copy.BoxTree(1).box.Corner(7).x, 10);
    EXPECT_EQ(copy.GetVertex(2), v[2]);
    EXPECT_EQ(copy.GetIndex(), 0);
    EXPECT_EQ(copy.GetEdgeId(2), 2);
    EXPECT_EQ(copy.m_colour.blue, 1);
    EXPECT_EQ(copy.m_values[6], 7);
    EXPECT_EQ(copy.GetMesh(), &mesh);
}

TEST(CTriangle, RecordIsTheCentroidAndThreeVertexIds) {
    CMesh mesh;
    mesh.AddVertex(new CVertex(CVector(0, 0, 0), 0, 0, 4), true);
    mesh.AddVertex(new CVertex(CVector(6, 0, 0), 0, 0, 2), true);
    mesh.AddVertex(new CVertex(CVector(0, 3, 3), 0, 0, 9), true);
    CTriangle* t = CTriangle::FromVertices(mesh.GetVertex(4), mesh.GetVertex(2), mesh.GetVertex(9));
    ByteWriter w;
    t->WriteRecord(w);
    ByteWriter expected;
    // Centroid of the corners: (0+6+0)/3 = 2, (0+0+3)/3 = 1 and (0+0+3)/3 = 1, followed by a
    // fourth double of 1. With three 64-bit ids the record takes 4*8 + 3*8 = 56 bytes.
    for (double d : {2.0, 1.0, 1.0, 1.0})
        expected.WriteF64(d);
    for (std::int64_t id : {4, 2, 9})
        expected.WriteI64(id);
    EXPECT_EQ(w.Data(), expected.Data());
    EXPECT_EQ(w.Size(), std::size_t{CTriangle::kRecordSize});
}

TEST(CTriangle, OlderRecordOf68BytesIsSkipped) {
    // Four bytes more than the record, so that stopping at 68 differs from running to the end.
    std::vector<std::uint8_t> bytes(72, 0xAB);
    ByteReader r(bytes);
    CTriangle::SkipLegacyRecord(r);
    EXPECT_EQ(r.Position(), 68u);
    EXPECT_TRUE(r.Ok());
}
