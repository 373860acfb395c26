/*
 * Drives CMesh through adding, removing, copying, appending and clearing, then checks ids,
 * counters, iteration order and the links between vertices, edges and triangles. Elements made
 * with new join the mesh through AddVertex, AppendVertex or SetVertex, or, for edges and
 * triangles, through the vertices they are built from. The small tests fix one rule each on a
 * handful of points. The large one replays random edits on a plain map-based model and compares
 * the two after each phase. Copying and taking are compared through a text description that leaves
 * addresses out, so separate meshes can be equal.
 */
#include "mesh/CMesh.h"

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "mesh/CEdge.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/MeshHandOff.h"
#include "mesh/mesh_builders.h"
#include "platform/bytes.h"

namespace {
// Ids come in the table's own iteration order, so comparing with a literal vector checks the
// ascending order as well as the membership.
std::vector<int> VertexIds(const CMesh& mesh) {
    std::vector<int> ids;
    for (auto it = mesh.VertexBegin(); it != mesh.VertexEnd(); ++it)
        ids.push_back(it->first);
    return ids;
}

// Takes the keys of the table, not the ids the edges carry; tests that care about both compare
// them separately.
std::vector<int> EdgeIds(const CMesh& mesh) {
    std::vector<int> ids;
    for (const auto& [id, edge] : mesh.EdgeMap())
        ids.push_back(id);
    return ids;
}

// Holds plain pointers it does not own, so an entry left after a mesh is gone would dangle; the
// destruction test checks that the list ends empty.
struct RecordingRenderer : MeshRendererHook {
    void AddMesh(CMesh* mesh) override {
        // A second add of the same mesh is ignored, which lets a test queue a mesh twice and still
        // expect one entry.
        if (std::find(meshes.begin(), meshes.end(), mesh) == meshes.end()) meshes.push_back(mesh);
    }
    void RemoveMesh(CMesh* mesh) override { std::erase(meshes, mesh); }
    std::vector<CMesh*> meshes;
};
} // namespace

TEST(CMesh, NewIdsAreTheSmallestUnusedReusedLowestFirst) {
    CMesh mesh;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AddPoint(mesh, i, 0)->m_id, i);
    // Leaves a hole at 1 among 0, 1, 2. The next point fills it and the one after continues at 3,
    // so the count is 3 - 1 + 2 = 4.
    mesh.RemoveVertex(1);
    EXPECT_EQ(AddPoint(mesh, 9, 9)->m_id, 1);
    EXPECT_EQ(AddPoint(mesh, 9, 9)->m_id, 3);
    EXPECT_EQ(mesh.GetVertexCount(), 4);

    CMesh sparse;
    // The true argument keeps the id the vertex carries. With only 5 stored, the next new id is 0,
    // not 6: free ids are searched from the bottom, not from the largest one.
    sparse.AddVertex(new CVertex(CVector(), 0, 0, 5), true);
    EXPECT_EQ(AddPoint(sparse, 0, 0)->m_id, 0);
    // Negative ids are kept but never handed out.
    CMesh negative;
    negative.AddVertex(new CVertex(CVector(), 0, 0, -1), true);
    EXPECT_EQ(AddPoint(negative, 0, 0)->m_id, 0);
    EXPECT_EQ(AddPoint(negative, 0, 0)->m_id, 1);
}

TEST(CMesh, KeptIdThatIsTakenIsRefusedAndNotCounted) {
    CMesh mesh;
    CVertex* first = mesh.AddVertex(new CVertex(CVector(1, 0, 0), 0, 0, 4), true);
    // When the id is taken, the call returns the vertex already stored, so a caller must go on
    // with the returned pointer and not with the one it passed in.
    CVertex* again = mesh.AddVertex(new CVertex(CVector(2, 0, 0), 0, 0, 4), true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(mesh.GetVertex(4)->m_position.x, 1);
    EXPECT_EQ(mesh.GetVertexCount(), 1);
}

TEST(CMesh, AppendVertexAndEdgeContinueDenseIds) {
    CMesh mesh;
    // The carried ids 77 and -1 are both ignored: appending gives 0 and then 1.
    CVertex* a = mesh.AppendVertex(new CVertex(CVector(), 0, 0, 77));
    CVertex* b = mesh.AppendVertex(new CVertex(CVector(), 1, 0, -1));
    EXPECT_EQ(a->m_id, 0);
    EXPECT_EQ(b->m_id, 1);
    CEdge* e = mesh.AppendEdge(a, b);
    EXPECT_EQ(e->GetId(), 0);
    EXPECT_EQ(a->GetEdgeUnderId(0), e);
    EXPECT_EQ(mesh.GetEdgeCount(), 1);
    EXPECT_EQ(mesh.GetNewEdgeIds(), 1);
    mesh.RemoveVertex(0); // takes the edge and the loose end with it
    // Vertex 1 lost its only edge and went too, so the table is empty here and numbering starts at
    // 0 again.
    CVertex* c = mesh.AppendVertex(new CVertex(CVector(), 0, 0, -1));
    EXPECT_EQ(c->m_id, 0);
}

TEST(CMesh, GetEdgeOfAnAbsentIdAddsNothing) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {1, 0}});
    EXPECT_EQ(mesh.GetEdge(9), nullptr);
    // The size check after the failed lookup would catch a lookup that inserts an empty entry, as
    // operator[] on a map does.
    EXPECT_EQ(mesh.EdgeMap().size(), 1u);
    EXPECT_EQ(mesh.GetVertex(9), nullptr);
    EXPECT_FALSE(mesh.HasVertex(9));
}

TEST(CMesh, RemovingTheLastEdgeOfAVertexRemovesTheVertex) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {1, 0}, {2, 0}});
    // Edge i of a chain joins vertices i and i + 1. Without edge 0, vertex 0 has no edge left and
    // goes, while vertex 1 is still held by edge 1.
    mesh.RemoveEdge(0);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{1, 2}));
    EXPECT_EQ(mesh.GetVertexCount(), 2);
    EXPECT_EQ(mesh.GetEdgeCount(), 1);
    EXPECT_EQ(v[1]->EdgeCount(), 1);
    EXPECT_EQ(mesh.RemoveEdge(0), mesh.EdgeMap().end()); // absent: nothing
}

TEST(CMesh, RemovingAVertexTakesItsEdgesAndLooseNeighbours) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // The picked table holds pointers to vertices, so it has to lose both the vertex removed by id
    // and the neighbour that goes as a consequence; otherwise it would keep dangling pointers.
    mesh.PickedVertices()[1] = mesh.GetVertex(1);
    mesh.PickedVertices()[0] = mesh.GetVertex(0);
    // Takes edges 0 and 1. Vertex 0 is then loose and goes as well, but vertex 2 stays because
    // edge 2 still ends at it.
    mesh.RemoveVertex(1);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{2, 3}));
    EXPECT_EQ(EdgeIds(mesh), std::vector<int>{2});
    EXPECT_EQ(mesh.GetVertexCount(), 2);
    EXPECT_EQ(mesh.GetEdgeCount(), 1);
    EXPECT_EQ(mesh.PickedVerticesBegin(), mesh.PickedVerticesEnd());
}

TEST(CMesh, ClosedOutlineSurvivesTheRemovalOfOneVertex) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Edges 1 and 2 meet at vertex 2 and go. Vertices 1 and 3 keep edges 0 and 3, the closing one,
    // so no neighbour becomes loose.
    mesh.RemoveVertex(2);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(EdgeIds(mesh), (std::vector<int>{0, 3}));
}

TEST(CMesh, RemoveTriangleRenumbersTheLaterOnes) {
    CMesh mesh;
    std::vector<CVertex*> v;
    for (int i = 0; i < 7; ++i)
        v.push_back(AddPoint(mesh, i, i % 2));
    // No mesh is passed: the triangle enters the mesh its corners belong to, which the count of
    // five confirms.
    for (int i = 0; i < 5; ++i)
        CTriangle::FromVertices(v[i], v[i + 1], v[i + 2]);
    ASSERT_EQ(mesh.GetTriangleCount(), 5);
    // The pointer stays usable across the removal below, since only the index of this triangle
    // changes, from 4 to 3.
    CTriangle* last = mesh.GetTriangle(4);
    mesh.RemoveTriangle(2);
    EXPECT_EQ(mesh.GetTriangleCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.GetTriangle(i)->GetIndex(), i);
    // The edges follow the renumbered triangles.
    const CEdge* lastEdge = mesh.GetEdge(last->GetEdgeId(2));
    EXPECT_EQ(TriangleIndicesOf(*lastEdge), std::vector<int>{3});
    // Four triangles are left with indices 0 to 3, so 4 is now absent and the end iterator comes
    // back.
    EXPECT_EQ(mesh.RemoveTriangle(4), mesh.Triangles().end());
    // Removing an edge takes its triangles with it.
    mesh.RemoveEdge(last->GetEdgeId(2));
    EXPECT_EQ(mesh.GetTriangleCount(), 3);
}

TEST(CMesh, RemoveTriangleKeepsTheOthersInOrder) {
    // A strip of five triangles over seven points; triangle i has corners i, i + 1, i + 2.
    CMesh mesh;
    std::vector<CVertex*> v;
    for (int i = 0; i < 7; ++i)
        v.push_back(AddPoint(mesh, i, i % 2));
    for (int i = 0; i < 5; ++i)
        CTriangle::FromVertices(v[i], v[i + 1], v[i + 2]);
    // Lists corner ids by triangle index, so a removal that filled the gap with the last triangle
    // would show up as a wrong order.
    auto corners = [&mesh] {
        std::vector<std::vector<int>> ids;
        for (int i = 0; i < mesh.GetTriangleCount(); ++i) {
            const CTriangle* t = mesh.GetTriangle(i);
            ids.push_back({t->GetVertex(0)->m_id, t->GetVertex(1)->m_id, t->GetVertex(2)->m_id});
        }
        return ids;
    };
    mesh.RemoveTriangle(2); // a middle one
    EXPECT_EQ(corners(), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 3}, {3, 4, 5}, {4, 5, 6}}));
    mesh.RemoveTriangle(0); // the first
    // Indices refer to the list as it is now: after the two removals above it holds three
    // triangles, and 2 names the one with corners 4, 5, 6.
    mesh.RemoveTriangle(2); // the last
    EXPECT_EQ(corners(), (std::vector<std::vector<int>>{{1, 2, 3}, {3, 4, 5}}));
    // The corners list exactly the survivors; the edges name them by their new indices.
    EXPECT_EQ(v[2]->Triangles(), std::vector<CTriangle*>{mesh.GetTriangle(0)});
    EXPECT_EQ(v[3]->Triangles(), (std::vector<CTriangle*>{mesh.GetTriangle(0), mesh.GetTriangle(1)}));
    // Vertex 6 belonged only to the removed last triangle. It can still be read, because removing
    // a triangle leaves its corner vertices in the mesh.
    EXPECT_TRUE(v[6]->Triangles().empty());
    // This triangle started at index 3, moved to 2 and then to 1; its edges must have followed
    // both steps.
    const CTriangle* second = mesh.GetTriangle(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TriangleIndicesOf(*mesh.GetEdge(second->GetEdgeId(i))), std::vector<int>{1}) << i;
    EXPECT_EQ(TriangleIndicesOf(*mesh.GetEdge(mesh.GetTriangle(0)->GetEdgeId(0))), std::vector<int>{0});
}

TEST(CMesh, AssignCopiesVerticesAndEdgesWithTheirIdsButNoTriangles) {
    CMesh source;
    auto v = AddChain(source, {{0, 0}, {10, 0}, {10, 10}}, true);
    CTriangle::FromVertices(v[0], v[1], v[2]);
    // Vertex 0 exists, so the condition picks 99, an id that is not stored, and the source stays
    // as it was.
    source.RemoveVertex(source.GetVertex(0) ? 99 : 0); // absent id: nothing
    v[1]->SetSelected(true);
    CMesh copy;
    AddChain(copy, {{5, 5}, {6, 6}}); // replaced
    copy.Assign(source);
    EXPECT_EQ(VertexIds(copy), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(EdgeIds(copy), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(copy.GetTriangleCount(), 0);
    // The copy has to hold its own vertex objects, whose mesh pointer names the copy and to which
    // the copied edges point. A link left to the source would dangle once the source is destroyed.
    EXPECT_NE(copy.GetVertex(1), v[1]);
    EXPECT_TRUE(copy.GetVertex(1)->IsSelected());
    EXPECT_EQ(copy.GetVertex(1)->GetMesh(), &copy);
    EXPECT_EQ(copy.GetEdge(0)->GetStart(), copy.GetVertex(0));
    EXPECT_EQ(copy.GetVertex(0)->EdgeCount(), 2);
    // Removing an edge of the copy ends although its copied triangle list names no triangle.
    copy.RemoveEdge(0);
    EXPECT_EQ(copy.GetEdgeCount(), 2);
}

TEST(CMesh, CopiesAreDeepAndOutliveTheirSource) {
    // Held by pointer so that the source can be destroyed before the copies are read.
    auto source = std::make_unique<CMesh>();
    AddChain(*source, {{0, 0}, {1, 0}, {2, 0}});
    CMesh byCopy(*source);
    CMesh byAssignment;
    byAssignment = *source;
    // An assignment that clears the target before reading the source would lose everything here.
    byAssignment = byAssignment; // self-assignment keeps the elements
    source.reset();
    for (const CMesh* m : {&byCopy, &byAssignment}) {
        EXPECT_EQ(VertexIds(*m), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(m->GetEdge(1)->GetEnd()->m_position.x, 2);
    }
}

TEST(CMesh, AppendShiftsVertexIdsAndGivesEdgesNewIds) {
    CMesh mesh;
    for (int i = 0; i < 10; ++i)
        AddPoint(mesh, i, 0);
    // The edge registers itself with the mesh of its end vertices and takes edge id 0, so the
    // appended edges continue at 1.
    new CEdge(mesh.GetVertex(0), mesh.GetVertex(1));
    CMesh other;
    AddChain(other, {{0, 5}, {1, 5}, {2, 5}, {3, 5}});
    other.RemoveEdge(0); // edge ids 1 and 2 remain; vertex 0 goes
    // Puts a lone vertex back under the freed id 0. The other mesh now has vertices 0 to 3, with
    // edge 1 joining 1 and 2, and edge 2 joining 2 and 3.
    other.AddVertex(new CVertex(CVector(), 0, 0, 0), true);
    // Vertex ids move up by 10, so 0 to 3 become 10 to 13. The edge ids 1 and 2 are free in this
    // mesh and are given out again in the same order.
    mesh.Append(other);
    EXPECT_EQ(VertexIds(mesh).back(), 13);
    EXPECT_EQ(mesh.GetVertex(10)->GetMesh(), &mesh);
    EXPECT_EQ(EdgeIds(mesh), (std::vector<int>{0, 1, 2}));
    const CEdge* appended = mesh.GetEdge(1);
    EXPECT_EQ(appended->GetStart(), mesh.GetVertex(11));
    EXPECT_EQ(appended->GetEnd(), mesh.GetVertex(12));
    EXPECT_EQ(mesh.GetVertex(12)->GetEdgeUnderId(1), appended);
    EXPECT_EQ(mesh.GetVertex(12)->GetEdgeUnderId(2), mesh.GetEdge(2));
}

TEST(CMesh, AppendRefusesIdsThatCannotMovePastThisMesh) {
    // Ids as a file may store them: the largest int cannot move up by one.
    CMesh other;
    CVertex* far = other.AddVertex(new CVertex(CVector(1, 1, 0), 0, 0, 0x7FFFFFFF), true);
    CVertex* near = other.AddVertex(new CVertex(CVector(2, 1, 0), 0, 0, 5), true);
    new CEdge(near, far);

    CMesh mesh;
    AddPoint(mesh, 0, 0);
    // This mesh holds one vertex, so ids would have to move by 1. Id 5 could become 6, but the
    // refusal covers the whole append and not just the vertex that does not fit.
    mesh.Append(other);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{0}));
    EXPECT_TRUE(mesh.EdgeMap().empty());

    CMesh empty; // nothing to move past: the ids stay as they are
    empty.Append(other);
    EXPECT_EQ(VertexIds(empty), (std::vector<int>{5, 0x7FFFFFFF}));
    ASSERT_NE(empty.GetEdge(0), nullptr);
    EXPECT_EQ(empty.GetEdge(0)->GetEnd(), empty.GetVertex(0x7FFFFFFF));
}

TEST(CMesh, SecondConstructorStoresDefaultVerticesWithoutCounting) {
    CMesh mesh(3);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{0, 1, 2}));
    // The counter is separate from the table: three vertices are stored while it reads 0. Code
    // that needs the number of stored vertices should take the size of the table.
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    mesh.ResetVertices(3);
    // The id the vertex carries, -1, gives way to the id of the place it is put in, and its mesh
    // pointer is set.
    mesh.SetVertex(1, new CVertex(CVector(4, 4, 0), 0, 0, -1));
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    EXPECT_EQ(mesh.GetVertex(1)->m_id, 1);
    EXPECT_EQ(mesh.GetVertex(1)->GetMesh(), &mesh);
    EXPECT_EQ(mesh.GetVertexPosition(1).x, 4);
}

TEST(CMesh, SetVertexHandsTheLinksOfTheReplacedVertexOver) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {1, 0}});
    auto* replacement = new CVertex(CVector(7, 0, 0), 0, 0, -1);
    // Links run both ways: edge 0 must end at the new vertex, and the new vertex must list edge 0.
    // With only one of them updated, a later removal would follow a stale pointer.
    mesh.SetVertex(1, replacement);
    EXPECT_EQ(mesh.GetEdge(0)->GetEnd(), replacement);
    EXPECT_EQ(replacement->GetEdgeUnderId(0), mesh.GetEdge(0));
}

TEST(CMesh, ClearDestroysTheElementsAndStartsIdsAgain) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {1, 0}, {2, 0}});
    mesh.Clear();
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetEdgeCount(), 0);
    EXPECT_EQ(mesh.GetNewEdgeIds(), 0);
    EXPECT_TRUE(mesh.VertexMap().empty());
    EXPECT_EQ(AddPoint(mesh, 0, 0)->m_id, 0);
}

TEST(CMesh, ClippedContainersOwnAllButBorrowedTriangles) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {1, 0}, {0, 1}});
    CTriangle* own = CTriangle::FromVertices(v[0], v[1], v[2]);
    // A separate object that is not in the mesh's triangle list. The borrowed flag below keeps
    // ClearClipped from destroying it, which is why the test deletes it itself, after the clear.
    auto* borrowed = new CTriangle(*own);
    borrowed->SetBorrowed(true);
    mesh.AddClipTriangle(borrowed);
    mesh.AddClipTriangle(new CTriangle(&mesh));
    mesh.AddClipVertex(new CVertex(CVector(), 0, 0, 3));
    mesh.AddClipVertex(new CVertex(CVector(), 0, 0, 3)); // taken: refused
    EXPECT_EQ(mesh.GetClippedVertexCount(), 1);
    // The borrowed triangle is counted like the owned one; the flag matters for ownership only.
    EXPECT_EQ(mesh.GetClippedTriangleCount(), 2);
    mesh.ClearClipped();
    EXPECT_TRUE(mesh.ClippedTriangles().empty());
    EXPECT_EQ(mesh.GetClippedVertexCount(), 0);
    delete borrowed; // the renderer's own
}

TEST(CMesh, DestructionWithdrawsTheMeshFromTheRenderer) {
    RecordingRenderer renderer;
    CMesh::SetRenderer(&renderer);
    {
        // The inner block ends the mesh's life while the renderer still exists, so its destructor
        // can withdraw it.
        CMesh mesh;
        mesh.QueueForSoftwareRender();
        mesh.QueueForSoftwareRender();
        EXPECT_EQ(renderer.meshes, std::vector<CMesh*>{&mesh});
    }
    EXPECT_TRUE(renderer.meshes.empty());
}

TEST(CMesh, BlankElementsKeepKeysAndIdsEqual) {
    CMesh mesh;
    // The returned 1 is not the new id in each of these calls: the blank vertex is found under id
    // 1, but the blank edge under id 0.
    EXPECT_EQ(mesh.AddBlankVertex(), 1);
    EXPECT_EQ(mesh.GetVertex(1)->m_id, 1);
    EXPECT_EQ(mesh.AddBlankEdge(), 1);
    EXPECT_EQ(mesh.GetEdge(0)->GetId(), 0);
    EXPECT_EQ(mesh.AddBlankTriangle(), 1);
    // The blank triangle has no object behind it, so a caller must expect null from GetTriangle
    // even after adding one.
    EXPECT_EQ(mesh.GetTriangle(0), nullptr);
}

TEST(CMesh, EdgePointsByEdgeId) {
    CMesh mesh;
    AddChain(mesh, {{1, 1}, {5, 5}});
    CVector out(9, 9, 9);
    // Edge 3 is not stored, so the output keeps its old value. Callers can't tell this from
    // success by the call itself.
    mesh.GetEdgePoint(out, 3, 0);
    EXPECT_EQ(out.x, 9);
    // The last argument picks the end: 1 gives the end vertex at (5, 5).
    mesh.GetEdgePoint(out, 0, 1);
    EXPECT_EQ(out.x, 5);
    // The vector is measured from the start of the edge, and the end vertex moves to fit: 1 + 2 =
    // 3.
    mesh.SetEdgeVector(CVector(2, 0, 0), 0, 0);
    EXPECT_EQ(mesh.GetVertexPosition(1).x, 3);
    mesh.MarkEdge(0);
    EXPECT_TRUE(mesh.GetEdge(0)->IsMarked());
}

TEST(CMesh, SelfLoopsGoWithTheirVertex) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {1, 0}});
    // Both ends are the same vertex, so removing it reaches this edge from two sides; it must
    // still be taken out just once. Vertex 1 then loses the chain edge and goes too.
    new CEdge(v[0], v[0]);
    mesh.RemoveVertex(0);
    EXPECT_TRUE(mesh.VertexMap().empty());
    EXPECT_TRUE(mesh.EdgeMap().empty());

    CVertex* lone = AddPoint(mesh, 5, 5);
    CEdge* loop = new CEdge(lone, lone);
    // The loop is the vertex's only edge. The vertex has to be dropped once although it is both
    // start and end, otherwise the counter would not finish at 0.
    mesh.RemoveEdge(loop->GetId());
    EXPECT_TRUE(mesh.VertexMap().empty());
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetEdgeCount(), 0);
}

TEST(CMesh, AppendedChainKeepsEveryEdgeListedAtItsInnerVertices) {
    // The first appended edge's new id (1) is the second one's id in the other mesh.
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {1, 0}});
    CMesh other;
    AddChain(other, {{0, 5}, {1, 5}, {2, 5}});
    // Edge ids 0 and 1 become 1 and 2. Renaming them one by one in the list of the inner vertex
    // would put the first edge over the second one's entry at 1, and one of them would be lost.
    mesh.Append(other);
    ASSERT_EQ(EdgeIds(mesh), (std::vector<int>{0, 1, 2}));
    const CVertex* inner = mesh.GetVertex(3);
    EXPECT_EQ(inner->GetEdgeUnderId(1), mesh.GetEdge(1));
    EXPECT_EQ(inner->GetEdgeUnderId(2), mesh.GetEdge(2));
    EXPECT_EQ(inner->EdgeCount(), 2);
    // Removing the inner vertex takes both edges and leaves nothing dangling.
    mesh.RemoveVertex(3);
    EXPECT_EQ(EdgeIds(mesh), (std::vector<int>{0}));
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{0, 1}));
}

TEST(CMesh, AppendedEdgesNameNoneOfThisMeshsTriangles) {
    // The other mesh's triangles are not appended, so its edges' triangle
    // indices would name this mesh's triangles.
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {3, 0}, {0, 3}});
    CTriangle* own = CTriangle::FromVertices(v[0], v[1], v[2]);
    CMesh other;
    auto w = AddChain(other, {{10, 0}, {13, 0}, {10, 3}});
    CTriangle::FromVertices(w[0], w[1], w[2]);
    // The copied edges would carry triangle index 0, which in this mesh is its own triangle.
    mesh.Append(other);
    ASSERT_EQ(mesh.GetTriangleCount(), 1);
    const int appended = EdgeIds(mesh).back();
    EXPECT_TRUE(mesh.GetEdge(appended)->TriangleIndices().empty());
    EXPECT_EQ(mesh.GetEdge(appended)->TriangleCount(), 0);
    // Removing an edge takes the triangles it names, so a stale index 0 would destroy a triangle
    // this edge has nothing to do with.
    mesh.RemoveEdge(appended);
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
    EXPECT_EQ(mesh.GetTriangle(0), own);
}

namespace {
// A plain model of a mesh's vertex and edge tables: ids to (start, end) for
// edges, ids to curve parameters for vertices, new ids the smallest free.
struct MeshModel {
    std::map<int, float> vertices;
    std::map<int, std::pair<int, int>> edges;
    std::map<int, std::set<int>> incident; // vertex id -> ids of its edges
    // Counters are kept apart from the map sizes because the mesh keeps its own too, and
    // Difference compares both.
    int vertexCount = 0;
    int edgeCount = 0;

    // The smallest id from the hint on that the map does not hold; while
    // elements are only added, the smallest free id never goes down.
    static int SmallestFree(const auto& map, int& hint) {
        // The hint is left on the returned id, not past it; the next call moves on once the caller
        // has added that id. Carrying it along avoids a scan from 0 for each new element.
        while (map.count(hint))
            ++hint;
        return hint;
    }
    void AddVertex(int id, float param) {
        vertices[id] = param;
        ++vertexCount;
    }
    void AddEdge(int id, int start, int end) {
        edges[id] = {start, end};
        incident[start].insert(id);
        incident[end].insert(id);
        ++edgeCount;
    }
    // As CMesh::RemoveEdge: an end left without edges goes with the edge.
    void RemoveEdge(int id) {
        // Copies the pair, since the next line destroys the map entry it comes from.
        const auto [start, end] = edges.at(id);
        edges.erase(id);
        --edgeCount;
        for (int v : {start, end}) {
            incident[v].erase(id);
            // The erase result guards the counter. For an edge from a vertex to itself, the second
            // pass finds the vertex gone already, and the same holds for a vertex that
            // RemoveVertex has just taken out.
            if (incident[v].empty() && vertices.erase(v)) --vertexCount;
        }
    }
    // As CMesh::RemoveVertex: its edges go, and with them their ends left without edges.
    void RemoveVertex(int id) {
        // The vertex goes before its edges, so that RemoveEdge does not find it again and count it
        // down twice.
        vertices.erase(id);
        --vertexCount;
        // Has to be a copy: RemoveEdge erases from this very set while the loop runs. Afterwards
        // the set is empty, so a new vertex that reuses the id starts without edges.
        const std::set<int> edgesOfVertex = incident[id];
        for (int e : edgesOfVertex)
            if (edges.count(e)) RemoveEdge(e);
    }
};

// The first place where the mesh and the model differ, or empty.
std::string Difference(const CMesh& mesh, const MeshModel& model) {
    if (mesh.GetVertexCount() != model.vertexCount) return "vertex counter";
    if (mesh.GetEdgeCount() != model.edgeCount) return "edge counter";
    // Sizes are compared before the tables are walked side by side; with different sizes the
    // model's iterator could run past its end.
    if (mesh.VertexMap().size() != model.vertices.size()) return "vertex table size";
    if (mesh.EdgeMap().size() != model.edges.size()) return "edge table size";
    auto v = model.vertices.begin();
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        // The curve parameter serves as the vertex's identity, so a wrong vertex under a right id
        // is noticed. Exact comparison works because both sides store the same float.
        if (id != v->first || vertex->m_id != id || vertex->CurveParam() != v->second ||
            vertex->GetMesh() != &mesh)
            return "vertex " + std::to_string(id);
        ++v;
    }
    auto e = model.edges.begin();
    for (const auto& [id, edge] : mesh.EdgeMap()) {
        // Checks both directions: the edge names its ends, and each end lists this same edge under
        // its id.
        if (id != e->first || edge->GetId() != id || edge->GetStart()->m_id != e->second.first ||
            edge->GetEnd()->m_id != e->second.second || edge->GetStart()->GetEdgeUnderId(id) != edge ||
            edge->GetEnd()->GetEdgeUnderId(id) != edge)
            return "edge " + std::to_string(id);
        ++e;
    }
    return {};
}
} // namespace

TEST(CMesh, LargeMeshesKeepIdsCountersAndOrderThroughRandomEdits) {
    constexpr int kVertices = 100000;
    // A fixed seed makes each run perform the same edits, so a failure can be repeated.
    std::mt19937 random(12345);
    CMesh mesh;
    MeshModel model;
    // A chain, built the fast way.
    CVertex* previous = nullptr;
    for (int i = 0; i < kVertices; ++i) {
        CVertex* v = mesh.AppendVertex(new CVertex(CVector(i, 0, 0), static_cast<float>(i), 0, -1));
        model.AddVertex(i, static_cast<float>(i));
        if (previous) {
            // Edge i - 1 joins vertices i - 1 and i, which gives 99999 edges for 100000 vertices.
            mesh.AppendEdge(previous, v);
            model.AddEdge(i - 1, i - 1, i);
        }
        previous = v;
    }
    EXPECT_EQ(Difference(mesh, model), "") << "built";

    // Random removals of edges and vertices.
    for (int step = 0; step < 2000; ++step) {
        if (step % 2 == 0 && !model.edges.empty()) {
            // Takes the next surviving id at or above the random number, which finds an element
            // even among gaps. A number above the last id skips the step.
            auto it = model.edges.lower_bound(static_cast<int>(random() % kVertices));
            if (it == model.edges.end()) continue;
            // Copied before the removals, because the model's removal erases the entry the
            // iterator points to.
            const int id = it->first;
            mesh.RemoveEdge(id);
            model.RemoveEdge(id);
        } else {
            auto it = model.vertices.lower_bound(static_cast<int>(random() % kVertices));
            if (it == model.vertices.end()) continue;
            const int id = it->first;
            mesh.RemoveVertex(id);
            model.RemoveVertex(id);
        }
    }
    EXPECT_EQ(Difference(mesh, model), "") << "after removals";

    // New vertices and edges fill the freed ids, lowest first.
    int vertexHint = 0, edgeHint = 0;
    for (int i = 0; i < 3000; ++i) {
        // Parameters run from 100000 to 102999.5 in steps of 0.5. A float holds these exactly, and
        // they differ from the first 100000 ones, so each vertex stays recognisable.
        const float param = static_cast<float>(kVertices + i);
        CVertex* a = mesh.AddVertex(new CVertex(CVector(param, 1, 0), param, 0, -1));
        const int aId = MeshModel::SmallestFree(model.vertices, vertexHint);
        ASSERT_EQ(a->m_id, aId);
        model.AddVertex(aId, param);
        // AppendVertex fills gaps too, so it takes the same smallest free id as AddVertex would.
        CVertex* b = mesh.AppendVertex(new CVertex(CVector(param, 2, 0), param + 0.5f, 0, -1));
        const int bId = MeshModel::SmallestFree(model.vertices, vertexHint);
        ASSERT_EQ(b->m_id, bId);
        model.AddVertex(bId, param + 0.5f);
        auto* edge = new CEdge(a, b);
        const int eId = MeshModel::SmallestFree(model.edges, edgeHint);
        ASSERT_EQ(edge->GetId(), eId);
        model.AddEdge(eId, aId, bId);
    }
    EXPECT_EQ(Difference(mesh, model), "") << "after additions";

    // A copy has the same ids; appending it shifts its vertex ids past this mesh's.
    const CMesh copy(mesh);
    MeshModel copyModel = model;
    // A copy's counters are expected to match its tables, so they are taken from the sizes.
    copyModel.vertexCount = static_cast<int>(model.vertices.size());
    copyModel.edgeCount = static_cast<int>(model.edges.size());
    EXPECT_EQ(Difference(copy, copyModel), "") << "copy";

    // Taken before anything is appended. The size equals the largest id plus one here: at most
    // 5000 vertices went (two per edge step, three per vertex step) and 6000 were added, so no gap
    // is left.
    const int shift = static_cast<int>(model.vertices.size());
    mesh.Append(copy);
    for (const auto& [id, param] : copyModel.vertices)
        model.AddVertex(id + shift, param);
    edgeHint = 0;
    // Walks the copy's model, since the other one grows inside the loop. Ascending order matters:
    // the appended edges receive their new ids in the order of their old ones.
    for (const auto& [id, ends] : copyModel.edges)
        model.AddEdge(MeshModel::SmallestFree(model.edges, edgeHint), ends.first + shift, ends.second + shift);
    EXPECT_EQ(Difference(mesh, model), "") << "appended";
    // Destroying both meshes frees every element (the sanitizer build checks).
}

TEST(CMesh, AppendingRefusesIdsThatWouldPassTheLargestInt) {
    CMesh mesh;
    AddPoint(mesh, 0, 0);
    AddPoint(mesh, 1, 0);
    CMesh other;
    CVertex* low = other.AddVertex(new CVertex(CVector(2, 0, 0), 0, 0, 5), true);
    // One below the largest int could still move up by 1, but this mesh holds two vertices. A
    // check that looked only for the largest int itself would miss the overflow.
    CVertex* high = other.AddVertex(new CVertex(CVector(3, 0, 0), 0, 0, std::numeric_limits<int>::max() - 1), true);
    new CEdge(low, high);
    mesh.Append(other);
    // Shifted by 2, the largest id would wrap: nothing is appended, so no edge
    // is left without an end.
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{0, 1}));
    EXPECT_TRUE(mesh.EdgeMap().empty());
}

TEST(CMesh, IdsFarFromTheRestAndNegativeIdsKeepTheirOrder) {
    CMesh mesh;
    for (int id : {3, -4, 2000000000, 0, -1, 70000})
        mesh.AddVertex(new CVertex(CVector(), 0, 0, id), true);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{-4, -1, 0, 3, 70000, 2000000000}));
    // 0 and 3 are taken, so the free ids come as 1, 2 and 4; the negative ids and the distant ones
    // have no influence.
    EXPECT_EQ(AddPoint(mesh, 0, 0)->m_id, 1);
    EXPECT_EQ(AddPoint(mesh, 0, 0)->m_id, 2);
    EXPECT_EQ(AddPoint(mesh, 0, 0)->m_id, 4);
    EXPECT_EQ(mesh.GetVertex(2000000000)->m_id, 2000000000);
    EXPECT_EQ(mesh.GetVertex(-4)->m_id, -4);
    EXPECT_EQ(mesh.VertexMap().count(70000), 1u);
    // 69999 lies right beside a stored id and must still count as absent.
    EXPECT_EQ(mesh.VertexMap().find(69999), mesh.VertexMap().end());
    mesh.RemoveVertex(-4);
    mesh.RemoveVertex(70000);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{-1, 0, 1, 2, 3, 4, 2000000000}));
    // Removal returns the place after the removed vertex in id order, here 4, so a loop can go on
    // from it.
    EXPECT_EQ(mesh.RemoveVertex(3), mesh.VertexMap().find(4));
}

TEST(CMesh, SlotsGrownPastAFarIdTakeItUnderItsOwnId) {
    // 67 is too far from the one id stored to get a slot; once 71 is near
    // enough to get one, 67 moves into its own slot, before 71.
    CMesh mesh;
    // The order of insertion matters: 67 comes while only 0 is stored, the small ids fill up next,
    // and 71 comes last but one to trigger the growth.
    for (int id : {0, 67, 1, 2, 3, 4, 5, 6, 7, 71, 72})
        mesh.AddVertex(new CVertex(CVector(), 0, 0, id), true);
    EXPECT_EQ(VertexIds(mesh), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 67, 71, 72}));
    for (int id : {67, 71, 72})
        EXPECT_EQ(mesh.GetVertex(id)->m_id, id) << id;
    EXPECT_EQ(mesh.GetVertex(73), nullptr);
    // The lowest gap is between 7 and 67. With this vertex the table holds 11 + 1 = 12, so 67 was
    // moved and not stored twice.
    EXPECT_EQ(AddPoint(mesh, 0, 0)->m_id, 8);
    EXPECT_EQ(mesh.VertexMap().size(), 12u);
}

namespace {
// Everything of a mesh that a copy carries or resets, element by element,
// with the record it saves.
std::string Describe(const CMesh& mesh) {
    std::string text = std::to_string(mesh.GetVertexCount()) + " " + std::to_string(mesh.GetEdgeCount()) + " " +
                       std::to_string(mesh.GetTriangleCount()) + " " + std::to_string(mesh.GetNewEdgeIds()) + "|";
    for (const auto& [id, v] : mesh.VertexMap()) {
        // Pointers are written only as the result of a comparison, so two meshes with different
        // objects but the same structure give the same text.
        text += std::to_string(id) + ":" + std::to_string(v->m_position.x) + "," + std::to_string(v->CurveParam()) +
                "," + std::to_string(v->m_linkCount) + "," + std::to_string(v->EdgeCounter()) + "," +
                std::to_string(v->IsSelected()) + "," + std::to_string(v->m_walkCount) + "," +
                std::to_string(v->m_visited) + "," + std::to_string(v->GetMesh() == &mesh) + "[";
        for (const auto& [edgeId, edge] : v->EdgeMap())
            text += std::to_string(edgeId) + (edge == mesh.GetEdge(edgeId) ? "" : "?") + " ";
        text += "]";
    }
    for (const auto& [id, e] : mesh.EdgeMap())
        text += "e" + std::to_string(id) + ":" + std::to_string(e->GetStart()->m_id) + ">" +
                std::to_string(e->GetEnd()->m_id) + "," + std::to_string(e->IsMarked()) + "," +
                std::to_string(e->IsLoaded()) + "," + std::to_string(e->GetMesh() == &mesh);
    ByteWriter record;
    mesh.Save(record);
    // The record is added byte by byte through iterators, so zero bytes inside it do not cut the
    // text short.
    text += "|" + std::string(record.Data().begin(), record.Data().end());
    return text;
}
} // namespace

TEST(CMesh, AssignTakingGivesWhatAssignGivesAndHandsOverOnlyPlainOutlines) {
    // The builders capture nothing, so they fit a plain function pointer. The flag says whether
    // the source's own objects are expected to move.
    struct Case {
        const char* name;
        void (*build)(CMesh&);
        bool handedOver;
    };
    const Case cases[] = {
        {"closed outline with state a copy drops",
         [](CMesh& m) {
             auto v = AddChain(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
             // Selection is carried by a copy while other state set here is reset, so vertices
             // that change owner must be brought to the same result as copied ones.
             v[1]->SetSelected(true);
             v[2]->m_walkCount = 3;
             v[2]->m_visited = true;
             v[3]->m_linkCount = 7;
             m.GetEdge(1)->SetMarked(true);
         },
         true},
        {"open chain", [](CMesh& m) { AddChain(m, {{0, 0}, {1, 0}, {2, 0}}); }, true},
        {"lone vertices",
         [](CMesh& m) {
             AddPoint(m, 0, 0);
             AddPoint(m, 5, 5);
         },
         true},
        {"empty", [](CMesh&) {}, true},
        {"with a triangle",
         [](CMesh& m) {
             auto v = AddChain(m, {{0, 0}, {10, 0}, {10, 10}}, true);
             CTriangle::FromVertices(v[0], v[1], v[2]);
         },
         false},
        {"a triangle made and removed again, whose edges keep their empty lists",
         [](CMesh& m) {
             auto v = AddChain(m, {{0, 0}, {10, 0}, {10, 10}}, true);
             CTriangle::FromVertices(v[0], v[1], v[2]);
             m.RemoveTriangle(0);
         },
         false},
        {"a free vertex id",
         [](CMesh& m) {
             AddChain(m, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
             // Leaves vertices 1 to 3 with edges 1 and 2, so the ids no longer start at 0.
             m.RemoveVertex(0);
         },
         false},
        {"an edge from a vertex to itself",
         [](CMesh& m) {
             auto v = AddChain(m, {{0, 0}, {1, 0}});
             new CEdge(v[1], v[1]);
         },
         false},
        {"an edge its end does not list",
         [](CMesh& m) {
             auto v = AddChain(m, {{0, 0}, {1, 0}, {2, 0}});
             // Edge 1 still names this vertex as its end, but the vertex no longer lists the edge,
             // so the links disagree.
             v[2]->ClearLinks();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMesh source, copied, taken;
        c.build(source);
        // The copy, the description and the first pointer are all taken before AssignTaking, which
        // may leave the source empty.
        copied.Assign(source);
        const std::string before = Describe(source);
        const CVertex* first = source.VertexMap().empty() ? nullptr : source.VertexMap().begin()->second;
        AddChain(taken, {{7, 7}, {8, 8}}); // replaced
        taken.AssignTaking(source);
        EXPECT_EQ(Describe(taken), Describe(copied));
        if (c.handedOver) {
            EXPECT_TRUE(source.VertexMap().empty() && source.EdgeMap().empty());
            EXPECT_EQ(source.GetVertexCount(), 0);
            // The same address proves that the vertex was handed over; equal descriptions alone
            // would also fit a copy.
            if (first) EXPECT_EQ(taken.VertexMap().begin()->second, first);
        } else {
            // When the outline is not handed over, the target is still filled as by Assign, and
            // the source must stay untouched.
            EXPECT_EQ(Describe(source), before);
        }
    }
}
