/*
 * Builds mesh triangles and keeps the links between a triangle, its corners and its edges. The
 * From functions fill in corners, edge ids and centroid, add the triangle to the mesh, and only
 * then record it with its vertices and edges, since edges refer to it by its mesh index. Detach
 * undoes that recording. ReadRecord builds through FromVertices, so a loaded triangle gets the
 * same links as a new one.
 */
#include "mesh/CTriangle.h"

#include <cstdint>
#include <limits>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/ElementPool.h"
#include "platform/bytes.h"

// The centroid and normal start as a default vector (whose depth follows the view).
CTriangle::CTriangle(CMesh* mesh) : m_mesh(mesh) {
    const CVector blank;
    m_centroid = blank;
    m_normal = blank;
}

// The copy keeps the source's mesh, corners, edge ids and index, but no vertex or edge is told
// about it: their lists still name only the source.
CTriangle::CTriangle(const CTriangle& other)
    : m_centroid(other.m_centroid), m_normal(other.m_normal), m_colour(other.m_colour),
      m_value1(other.m_value1), m_value2(other.m_value2), m_values(other.m_values), m_mesh(other.m_mesh),
      m_vertices(other.m_vertices), m_edgeIds(other.m_edgeIds), m_index(other.m_index),
      m_borrowed(other.m_borrowed) {
    if (!other.m_boxTrees) return;
    m_boxTrees = std::make_unique<std::array<CQuadTree, 2>>();
    for (int i = 0; i < 2; ++i) {
        // A fresh node that takes over the source node's own item, never its children.
        const CQuadTree& from = (*other.m_boxTrees)[i];
        CQuadTree& to = (*m_boxTrees)[i];
        to.box = from.box;
        to.itemCount = from.itemCount;
        to.ray = from.ray;
        to.triangle = from.triangle;
        to.edge = from.edge;
        to.mark = from.mark;
    }
}

// Frees the box trees but unlinks nothing. Vertices hold plain pointers to the triangle, so a
// recorded one needs Detach before it goes.
CTriangle::~CTriangle() = default;

void* CTriangle::operator new(std::size_t size) {
    return AllocateElement(TrianglePool(), size);
}

void CTriangle::operator delete(void* block, std::size_t size) {
    FreeElement(TrianglePool(), block, size);
}

CQuadTree& CTriangle::BoxTree(int i) {
    if (!m_boxTrees) m_boxTrees = std::make_unique<std::array<CQuadTree, 2>>();
    return (*m_boxTrees)[i];
}

// Reading never allocates: until the other overload makes the nodes, all triangles share one empty
// node. A reference to it does not follow nodes made later.
const CQuadTree& CTriangle::BoxTree(int i) const {
    static const CQuadTree kEmpty;
    return m_boxTrees ? (*m_boxTrees)[i] : kEmpty;
}

namespace {
// The edge of the mesh between two vertices (either direction), made when missing.
CEdge* EdgeBetween(CVertex* a, CVertex* b) {
    for (const auto& [id, edge] : a->EdgeMap())
        if (edge && edge->Other(a) == b) return edge;
    return new CEdge(a, b);
}
} // namespace

CTriangle* CTriangle::FromVertices(CVertex* a, CVertex* b, CVertex* c) {
    CMesh* mesh = a->GetMesh();
    auto* triangle = new CTriangle(mesh);
    triangle->m_vertices = {a, b, c};
    // Edges are found or made in the order ab, bc, ca, so edge i runs from corner i to the next
    // corner.
    const CEdge* edges[3] = {EdgeBetween(a, b), EdgeBetween(b, c), EdgeBetween(c, a)};
    for (int i = 0; i < 3; ++i)
        triangle->m_edgeIds[i] = edges[i]->GetId();
    triangle->UpdateCentroid();
    triangle->BeforeAdd();
    mesh->AddTriangle(triangle);
    triangle->Register();
    return triangle;
}

CTriangle* CTriangle::FromEdges(CEdge* a, CEdge* b, CEdge* c) {
    CTriangle* triangle = OverEdges(a, b, c);
    triangle->Register();
    return triangle;
}

CTriangle* CTriangle::FromStoredEdges(CEdge* a, CEdge* b, CEdge* c) {
    CTriangle* triangle = OverEdges(a, b, c);
    for (CVertex* v : triangle->m_vertices)
        v->AddTriangle(triangle);
    for (CEdge* edge : {a, b, c})
        edge->AddTriangleIndex(triangle->m_index);
    return triangle;
}

CTriangle* CTriangle::OverEdges(CEdge* a, CEdge* b, CEdge* c) {
    CVertex* v0 = a->GetStart();
    CVertex* v1 = a->GetEnd();
    // The third corner is the end of b that a does not have. With a from P to Q, b gives R whether
    // it runs Q to R or R to Q. Edge c adds only its id, so a and b must share exactly one end.
    CVertex* v2 = b->GetStart() == v0 || b->GetStart() == v1 ? b->GetEnd() : b->GetStart();
    CMesh* mesh = v0->GetMesh();
    auto* triangle = new CTriangle(mesh);
    triangle->m_vertices = {v0, v1, v2};
    triangle->m_edgeIds = {a->GetId(), b->GetId(), c->GetId()};
    triangle->UpdateCentroid();
    triangle->BeforeAdd();
    mesh->AddTriangle(triangle);
    return triangle;
}

void CTriangle::Register() {
    for (CVertex* v : m_vertices)
        v->AddTriangle(this);
    for (int id : m_edgeIds)
        if (CEdge* edge = m_mesh->GetEdge(id)) edge->AddTriangle(this);
}

// Edges are asked to drop m_index, so this must run while the index is still the one they
// recorded. The triangle's own corners and edge ids stay set.
void CTriangle::Detach() {
    for (CVertex* v : m_vertices)
        if (v) v->RemoveTriangle(this);
    if (!m_mesh) return;
    for (int id : m_edgeIds)
        if (CEdge* edge = m_mesh->GetEdge(id)) edge->RemoveTriangle(m_index);
}

void CTriangle::UpdateCentroid() {
    // What CVector::Add twice and Divide(3) give, without making the five
    // full vectors on the way: the sums in the same order, w = 1.
    const CVector4& a = m_vertices[0]->m_position;
    const CVector4& b = m_vertices[1]->m_position;
    const CVector4& c = m_vertices[2]->m_position;
    m_centroid = CVector4((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3, 1.0);
}

void CTriangle::WriteRecord(ByteWriter& file) {
    UpdateCentroid();
    m_centroid.Full().Write(file);
    for (const CVertex* v : m_vertices)
        file.WriteI64(v->m_id);
}

void CTriangle::ReadRecord(ByteReader& file) {
    CVector centroid;
    centroid.Read(file);
    CVertex* vertices[3] = {};
    bool all = true;
    for (CVertex*& v : vertices) {
        const std::int64_t id = file.ReadI64();
        // Checked before narrowing: 4294967297 would become 1 as an int and pick an unrelated
        // vertex.
        const bool fits = id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max();
        v = fits && m_mesh ? m_mesh->GetVertex(static_cast<int>(id)) : nullptr;
        all = all && v;
    }
    // All three ids are read even after one fails, so the reader still moves past the whole
    // record. The stored centroid then replaces the one FromVertices computed.
    if (file.Ok() && all) FromVertices(vertices[0], vertices[1], vertices[2])->m_centroid = centroid;
}

void CTriangle::SkipLegacyRecord(ByteReader& file) {
    file.Skip(kLegacyRecordSize);
}
