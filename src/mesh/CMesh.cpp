/*
 * Keeps a mesh's tables of vertices, edges and triangles, and keeps ids, counters and cross-links
 * in step while elements are added, replaced, removed, copied or moved between meshes. Elements
 * can also wait unbuilt: WaitFor records an owner and a source, a few queries answer straight from
 * the source's points, and methods that need the tables call Settle first. Edges find their ends
 * by id, so vertices enter a mesh before edges and leave it after them. Clipped and picked
 * elements sit in extras made on demand, while the renderer and view hooks live outside the mesh,
 * behind MeshHandOffState.
 */
#include "mesh/CMesh.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "mesh/CEdge.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "mesh/ElementPool.h"
#include "mesh/MeshHandOff.h"
#include "mesh/MeshFlatChains.h"
#include "mesh/MeshParamIndex.h"

void* CMesh::operator new(std::size_t size) {
    return AllocateSized(size);
}

void CMesh::operator delete(void* block, std::size_t size) {
    FreeSized(block, size);
}

CMesh::CMesh() = default;

// Makes blank vertices with the ids 0 to vertexCount - 1; a zero or negative count leaves the
// table empty.
CMesh::CMesh(int vertexCount) {
    if (vertexCount > 0) m_vertices.Reserve(static_cast<std::size_t>(vertexCount));
    for (int id = 0; id < vertexCount; ++id)
        m_vertices.PushBack(new CVertex(CVector(), 0, 0, id));
}

CMesh::CMesh(const CMesh& other) {
    Assign(other);
}

CMesh& CMesh::operator=(const CMesh& other) {
    AssignByValue(other);
    return *this;
}

// Returns the cached chains, emptied if the mesh changed since they were filled. The key joins the
// stamps of both tables with the vertex geometry epoch, so a changed table or a moved vertex makes
// it differ. It is taken after Settle, once the tables are in their final state. The reference is
// good until DropFlatChains frees the object.
MeshFlatChains& CMesh::FlatChains() const {
    Settle();
    const MeshGeometryKey now{m_edges.Stamp(), m_vertices.Stamp(), VertexGeometryEpoch()};
    if (!m_flatChains) m_flatChains = std::make_unique<MeshFlatChains>();
    MeshFlatChains& flat = *m_flatChains;
    if (flat.key == now) return flat;
    flat.key = now;
    flat.filled = false;
    flat.tested = false;
    flat.count = 0;
    flat.ends.clear();
    return flat;
}

void CMesh::DropFlatChains() const {
    m_flatChains.reset();
}

// The renderer is told only if this mesh was handed to one, and it is the renderer set now that
// hears of it. By then the tables are already empty, so RemoveMesh can use the pointer only to
// find its entry.
CMesh::~CMesh() {
    DestroyElements();
    if (!m_queuedForRender) return;
    if (MeshRendererHook* renderer = MeshHandOffState().renderer) renderer->RemoveMesh(this);
}

void CMesh::DestroyElements() {
    // Triangles before edges before vertices: an edge unlinks itself from its
    // ends when destroyed, so its ends must still be there.
    ClearClippedElements();
    // The clipped list had to go first: it asks each of its triangles whether it is borrowed,
    // which would read freed memory once the triangles here are deleted.
    for (CTriangle* triangle : m_triangles)
        delete triangle;
    m_triangles.clear();
    // The vertices of this mesh go right after the edges, so an edge does not
    // unlink itself from them first. Destroying an edge touches its ends,
    // destroying a vertex its links: both are fetched ahead.
    m_edges.ForEach(
        [this](int, CEdge* edge) {
            // Only an end that this mesh's own table holds is dropped, compared by pointer and not
            // just by id. Any other end, such as an edge's own vertex copy, stays set for the
            // edge's destructor to deal with.
            for (NotedEnd<CVertex>* end : {&edge->m_start, &edge->m_end})
                if (*end && m_vertices.Get((*end)->m_id) == *end) end->Drop();
            delete edge;
        },
        [](const CEdge* edge) {
            for (const CVertex* end : {edge->m_start, edge->m_end})
                if (end) PrefetchRange(&end->m_id, &end->m_edges + 1);
        },
        [](const CEdge* edge) { PrefetchRange(edge, edge + 1); });
    m_edges.Clear();
    m_vertices.ForEach([](int, CVertex* vertex) { delete vertex; }, [](const CVertex*) {},
                       [](const CVertex* vertex) { PrefetchRange(&vertex->m_edges, &vertex->m_triangles + 1); });
    m_vertices.Clear();
    if (m_extras) m_extras->picked.clear();
}

// Clear comes first, so an earlier waiting owner is given back through its own source before both
// fields are overwritten. Only the source's address is kept: it must stay alive as long as the
// mesh may wait on it.
void CMesh::WaitFor(void* owner, const WaitingSource& source) {
    Clear();
    m_waitOwner = owner;
    m_waitSource = &source;
}

// The owner is taken out before make runs, so the mesh no longer counts as waiting while its
// elements are being built, and calls that make sends back to it work on the tables.
void CMesh::MakeWaitingElements() const {
    void* owner = std::exchange(m_waitOwner, nullptr);
    m_waitSource->make(owner);
}

// Null means that nothing waits, or that the source has no points to show; callers then settle and
// use the tables.
const CVector4* CMesh::WaitingPoints(std::size_t& count) const {
    count = 0;
    return m_waitOwner ? m_waitSource->points(m_waitOwner, count) : nullptr;
}

int CMesh::GetVertexCount() const {
    std::size_t count = 0;
    if (WaitingPoints(count)) return static_cast<int>(count);
    Settle();
    return m_vertexCount;
}

// Waiting points form one open chain, so there is one edge fewer than points: 5 points give 4
// edges. The count is answered without building anything.
int CMesh::GetEdgeCount() const {
    std::size_t count = 0;
    if (WaitingPoints(count)) return static_cast<int>(count) - 1;
    Settle();
    return m_edgeCount;
}

std::size_t CMesh::EdgeTableSize() const {
    std::size_t count = 0;
    if (WaitingPoints(count)) return count - 1;
    Settle();
    return m_edges.size();
}

// Waiting elements are dropped, not built, which is why there is no Settle here. Texture, shading,
// selection mode and the extras object itself survive.
void CMesh::Clear() {
    if (m_waitOwner) [[unlikely]]
        m_waitSource->drop(std::exchange(m_waitOwner, nullptr));
    DestroyElements();
    DropFlatChains(); // an empty mesh has nothing to test
    m_triangleCount = 0;
    m_edgeCount = 0;
    m_vertexCount = 0;
    m_newEdgeIds = 0;
}

// True only while the listed members still have their starting values. The extras count by their
// existence, not their contents, so a mesh that once made them is not fresh again after Clear.
bool CMesh::IsFresh() const {
    return m_edges.empty() && m_vertices.empty() && m_triangles.empty() && !m_extras &&
           m_texturePixels == nullptr && m_textureColumns == 0 && m_textureRows == 0 && m_shading == nullptr &&
           m_selectionMode == 3 && m_triangleCount == 0 && m_clippedTriangleCount == 0 && m_edgeCount == 0 &&
           m_clippedEdgeCount == 0 && m_vertexCount == 0 && m_clippedVertexCount == 0 && m_newEdgeIds == 0 &&
           m_readerIndex == 0;
}

void CMesh::DeleteAll() {
    Clear();
}

CMesh::Extras& CMesh::MakeExtras() {
    if (!m_extras) m_extras = std::make_unique<Extras>();
    return *m_extras;
}

// Lets readers look at the extras without making them: meshes that have none share one empty,
// constant object.
const CMesh::Extras& CMesh::ExtrasOrDefault() const {
    if (m_extras) return *m_extras;
    static const Extras none;
    return none;
}

void CMesh::ClearClipped() {
    Settle();
    ClearClippedElements();
}

// Works on the lists without settling, so DestroyElements can use it during Clear and destruction.
// Borrowed triangles are skipped because they also stand in the mesh's own triangle list, which
// deletes them.
void CMesh::ClearClippedElements() {
    if (m_extras) {
        for (CTriangle* triangle : m_extras->clippedTriangles)
            if (triangle && !triangle->IsBorrowed()) delete triangle;
        m_extras->clippedTriangles.clear();
        for (auto& [id, edge] : m_extras->clippedEdges)
            delete edge;
        m_extras->clippedEdges.clear();
        for (auto& [id, vertex] : m_extras->clippedVertices)
            delete vertex;
        m_extras->clippedVertices.clear();
    }
    m_clippedTriangleCount = 0;
    m_clippedVertexCount = 0;
    m_newEdgeIds = 0;
}

// Empties this mesh and takes over the source's texture and shading. These are plain pointers, so
// both meshes then refer to the same pixels. The test for itself keeps a mesh from clearing the
// source it is about to read.
void CMesh::AssignEmpty(const CMesh& source) {
    if (&source == this) return;
    Clear();
    m_texturePixels = source.m_texturePixels;
    m_textureColumns = source.m_textureColumns;
    m_textureRows = source.m_textureRows;
    m_shading = source.m_shading;
}

// Copies vertices first, then edges, then link counts. The order matters: CopyFrom looks up an
// edge's ends by id in this mesh, and linking changes the counts that the last walk restores.
void CMesh::Assign(const CMesh& source) {
    source.Settle();
    if (&source == this) return;
    AssignEmpty(source);
    m_vertices.Reserve(source.m_vertices.size());
    m_edges.Reserve(source.m_edges.size());
    // A copy's parameters differ from a new vertex's (zero) where the
    // source's do: the epoch moves on once for all of them.
    bool params = false;
    source.m_vertices.ForEach(
        [&](int, const CVertex* from) {
            if (!from) return;
            // The bits are compared, not the value: negative zero equals 0.0f but has the bits
            // 0x80000000, so it counts as different from a new vertex's parameter.
            params = params || std::bit_cast<std::uint32_t>(from->CurveParam()) != 0;
            AddVertex(new CVertex(CVertex::ValuesOf{}, *from, this), true);
        },
        [](const CVertex*) {}, [](const CVertex* from) { PrefetchRange(from, from + 1); });
    if (params) CVertex::NoteCurveParamChange();
    source.m_edges.ForEach(
        [this](int, const CEdge* from) {
            // An edge lacking an end is left out of the copy, so the copy can have fewer edges
            // than the source.
            if (!from || !from->GetStart() || !from->GetEnd()) return;
            auto* edge = new CEdge();
            // The mesh must be set before CopyFrom, which finds the ends through it.
            edge->SetMesh(this);
            edge->CopyFrom(*from);
            AddEdge(edge, true);
        },
        [](const CEdge* from) {
            for (const CVertex* end : {from->m_start, from->m_end})
                if (end) PrefetchLine(&end->m_id);
        },
        [](const CEdge* from) { PrefetchRange(from, from + 1); });
    // Linking the edges counted them once more on top of the copied counts:
    // the copy keeps the source's, which its record carries. (The vertices
    // know this mesh already: AddVertex told them.)
    source.m_vertices.ForEach(
        [this](int, const CVertex* from) {
            if (CVertex* vertex = from ? m_vertices.Get(from->m_id) : nullptr) vertex->m_linkCount = from->m_linkCount;
        },
        [](const CVertex*) {}, [](const CVertex* from) { PrefetchLine(&from->m_linkCount); });
}

// The hand-over's walks do little per element and read one more record
// behind each (an edge's ends, a vertex's links): their reads are asked for
// further ahead than the tables' default.
constexpr int kHandOverAhead = 48;

// Tells whether the elements can move to another mesh as they are, with no pointer leading back to
// something left behind. Triangles, gaps in the ids, edges with extras and vertices listing
// triangles all rule it out.
bool CMesh::CanHandOver() const {
    Settle();
    if (!m_triangles.empty() || !m_vertices.IsDense() || !m_edges.IsDense()) return false;
    // Every edge has two ends of this mesh, each listing it under its id.
    bool plain = true;
    m_edges.ForEachAhead<kHandOverAhead>(
        [&plain, this](int id, const CEdge* edge) {
            // The walk has no early exit, so after the first failure the remaining calls return at
            // once.
            if (!plain) return;
            const CVertex* start = edge->m_start;
            const CVertex* end = edge->m_end;
            plain = edge->m_id == id && !edge->HasExtras() && start && end && start != end &&
                    m_vertices.Get(start->m_id) == start && m_vertices.Get(end->m_id) == end &&
                    start->m_edges.Get(id) == edge && end->m_edges.Get(id) == edge;
        },
        [](const CEdge* edge) {
            for (const CVertex* end : {edge->m_start, edge->m_end})
                if (end) PrefetchRange(&end->m_linkCount, &end->m_edges + 1);
        },
        [](const CEdge* edge) { PrefetchRange(edge, edge + 1); });
    if (!plain) return false;
    // And the vertices list nothing else: 2 entries an edge in all.
    std::size_t links = 0;
    m_vertices.ForEachAhead<kHandOverAhead>(
        [&](int id, const CVertex* vertex) {
            plain = plain && vertex->m_id == id && vertex->m_triangles.Count() == 0;
            links += vertex->m_edges.size();
        },
        [](const CVertex*) {},
        [](const CVertex* vertex) { PrefetchRange(&vertex->m_linkCount, &vertex->m_triangles + 1); });
    // The first walk proved that each edge is listed by two different ends, which accounts for 2
    // entries an edge. With 3 edges a sum of 6 leaves no room for others; a sum of 7 means some
    // vertex lists an edge that is not in the table.
    return plain && links == 2 * m_edges.size();
}

void CMesh::AssignTaking(CMesh& source) {
    // The test for itself comes first, so a mesh assigned to itself is not walked for nothing.
    AssignTaking(source, &source != this && source.CanHandOver());
}

// Moves the source's elements here, or copies them when handOver is false, which leaves the
// source's elements in place. A caller passing true must know that CanHandOver holds for the
// source: nothing is checked again here.
void CMesh::AssignTaking(CMesh& source, bool handOver) {
    source.Settle();
    if (&source == this) return;
    if (!handOver) {
        Assign(source);
        return;
    }
    AssignEmpty(source);
    m_vertices.Reserve(source.m_vertices.size());
    m_edges.Reserve(source.m_edges.size());
    // As the copies Assign makes: values, selection, links and link count
    // kept; no walk state; the edge counter counts the links.
    source.m_vertices.ForEachAhead<kHandOverAhead>(
        [this](int, CVertex* vertex) {
            vertex->m_walkCount = 0;
            vertex->m_walkLimit = 0;
            vertex->m_visited = false;
            vertex->m_edgeCount = static_cast<int>(vertex->m_edges.size());
            // The id cannot be taken: this mesh was just emptied and the source's ids are unique.
            // Otherwise AddVertex would delete the vertex.
            AddVertex(vertex, true);
        },
        [](const CVertex*) {}, [](const CVertex* vertex) { PrefetchRange(&vertex->m_linkCount, &vertex->m_visited + 1); });
    source.m_edges.ForEachAhead<kHandOverAhead>(
        [this](int, CEdge* edge) {
            edge->m_loaded = false;
            AddEdge(edge, true);
        },
        [](const CEdge*) {}, [](const CEdge* edge) { PrefetchRange(edge, edge + 1); });
    // The source keeps nothing of them.
    source.m_vertices.Clear();
    // Clearing a table forgets the pointers without deleting the elements, which now belong to
    // this mesh. Left in the source, they would be deleted twice. The picked list is emptied for
    // the same reason: it names vertices that have moved.
    source.m_edges.Clear();
    if (source.m_extras) source.m_extras->picked.clear();
    source.m_paramIndex.reset();
    source.DropFlatChains();
    source.m_triangleCount = 0;
    source.m_edgeCount = 0;
    source.m_vertexCount = 0;
    source.m_newEdgeIds = 0;
}

// Adds copies of the other mesh's vertices and edges. Vertex ids move up by this mesh's table
// size: with 4 vertices here, the other's vertex 2 becomes 6. Edges get new ids instead. Texture
// and shading are replaced by the other mesh's.
void CMesh::Append(const CMesh& other) {
    Settle();
    other.Settle();
    if (&other == this) {
        // Adding to the tables while walking them would disturb the walk, so a mesh appended to
        // itself is copied first.
        const CMesh copy(other);
        Append(copy);
        return;
    }
    const int shift = static_cast<int>(m_vertices.size());
    // Vertex ids read from a file can be any int: a mesh whose ids cannot all
    // move up by the shift is not appended at all.
    for (const auto& [id, from] : other.m_vertices)
        if (from && std::int64_t{from->m_id} + shift > std::numeric_limits<int>::max()) return;
    // Nothing has been changed up to here, so a refused append leaves the mesh as it was. The
    // check adds in 64 bits because the sum itself could overflow an int.
    m_texturePixels = other.m_texturePixels;
    m_textureColumns = other.m_textureColumns;
    m_textureRows = other.m_textureRows;
    m_shading = other.m_shading;
    for (const auto& [id, from] : other.m_vertices) {
        if (!from) continue;
        auto* vertex = new CVertex(CVertex::ForMesh(this));
        vertex->CopyFrom(*from);
        vertex->CopySelection(*from);
        vertex->m_id = from->m_id + shift;
        AddVertex(vertex, true);
    }
    for (const auto& [id, from] : other.m_edges) {
        if (!from || !from->GetStart() || !from->GetEnd()) continue;
        auto* edge = new CEdge();
        edge->SetMesh(this);
        edge->CopyFromShifted(*from, shift);
        // The other mesh's triangles are not appended: indices copied with the
        // edge would name this mesh's triangles.
        while (!edge->TriangleIndices().empty())
            edge->RemoveTriangle(edge->TriangleIndices().front());
        // The copy was linked under the other mesh's id; its ends list it again under its new one.
        const int oldId = edge->GetId();
        // AddEdge gives the edge a new id but leaves the ends' maps alone, so the old id is saved
        // first for RekeyEdge to find the entry.
        AddEdge(edge, false);
        for (CVertex* end : {edge->GetStart(), edge->GetEnd()})
            if (end) end->RekeyEdge(edge, oldId);
    }
    RelinkElements();
}

void CMesh::RelinkElements() {
    Settle();
    for (CTriangle* triangle : m_triangles)
        if (triangle) triangle->SetMesh(this);
    for (auto [id, vertex] : m_vertices)
        vertex->SetMesh(this);
}

// Gives the lowest unused id, so gaps are filled first: with 0, 1 and 3 taken it returns 2. The id
// is not reserved; it stays free until something is inserted under it.
int CMesh::NewVertexId() {
    return m_vertices.SmallestFree();
}

int CMesh::NewEdgeId() {
    return m_edges.SmallestFree();
}

// The mesh takes ownership either way. If keepId is set and the id is taken, the new vertex is
// deleted and the one already there is returned, so callers must go on with the returned pointer.
CVertex* CMesh::AddVertex(CVertex* vertex, bool keepId) {
    Settle();
    if (keepId) {
        if (!m_vertices.Insert(vertex->m_id, vertex)) {
            const int id = vertex->m_id;
            delete vertex;
            return m_vertices.Get(id);
        }
    } else {
        const int id = NewVertexId();
        vertex->m_id = id;
        m_vertices.Insert(id, vertex);
    }
    vertex->SetMesh(this);
    ++m_vertexCount;
    return vertex;
}

// Without gaps the next id is simply the table size, which saves the search for a free one. With
// gaps AddVertex fills the lowest.
CVertex* CMesh::AppendVertex(CVertex* vertex) {
    Settle();
    if (!m_vertices.IsDense()) return AddVertex(vertex, false);
    vertex->m_id = static_cast<int>(m_vertices.size());
    m_vertices.PushBack(vertex);
    vertex->SetMesh(this);
    ++m_vertexCount;
    return vertex;
}

void CMesh::SetVertex(int id, CVertex* vertex) {
    Settle();
    vertex->m_id = id;
    vertex->SetMesh(this);
    CVertex* old = m_vertices.Replace(id, vertex);
    if (!old) {
        ++m_vertexCount;
        return;
    }
    // Setting a vertex where it already stands must stop here, or it would be deleted below.
    if (old == vertex) return;
    // The replacement takes over the links of the vertex it replaces, which is destroyed.
    for (const auto& [edgeId, edge] : old->EdgeMap()) {
        if (!edge) continue;
        CVertex* start = edge->GetStart() == old ? vertex : edge->GetStart();
        CVertex* end = edge->GetEnd() == old ? vertex : edge->GetEnd();
        // SetEnds leaves the incident maps alone, so the map of the old vertex can be walked while
        // its edges are moved to the new one.
        edge->SetEnds(start, end);
        vertex->LinkEdge(edge, edge->GetId());
    }
    for (CTriangle* triangle : old->Triangles()) {
        for (int i = 0; i < 3; ++i)
            if (triangle->GetVertex(i) == old) triangle->SetVertex(i, vertex);
        vertex->AddTriangle(triangle);
    }
    // The picked list may still name the old vertex and must let go before the delete.
    ForgetVertex(old);
    delete old;
}

// Compares the pointer as well as the id, so an entry for another vertex under the same id stays.
void CMesh::ForgetVertex(CVertex* vertex) {
    if (m_extras) {
        auto& picked = m_extras->picked;
        auto it = picked.find(vertex->m_id);
        if (it != picked.end() && it->second == vertex) picked.erase(it);
    }
}

// Takes ownership. False means the id was taken and the edge has been deleted, so the caller must
// not touch it again. Without keepId this cannot happen. The ends' maps are not changed here.
bool CMesh::AddEdge(CEdge* edge, bool keepId) {
    Settle();
    if (keepId) {
        if (!m_edges.Insert(edge->GetId(), edge)) {
            delete edge;
            return false;
        }
    } else {
        const int id = NewEdgeId();
        edge->SetId(id);
        m_edges.Insert(id, edge);
        ++m_newEdgeIds;
    }
    edge->SetMesh(this);
    ++m_edgeCount;
    return true;
}

// Makes an edge with a new id and lists it with both ends, neither of which may be null. Linking
// comes last because the ends list the edge under its id, which is known only once it is in the
// table.
CEdge* CMesh::AppendEdge(CVertex* start, CVertex* end) {
    Settle();
    auto* edge = new CEdge();
    edge->SetEnds(start, end);
    if (m_edges.IsDense()) {
        edge->SetId(static_cast<int>(m_edges.size()));
        edge->SetMesh(this);
        m_edges.PushBack(edge);
        ++m_edgeCount;
        ++m_newEdgeIds;
    } else {
        AddEdge(edge, false);
    }
    start->LinkEdge(edge, edge->GetId());
    end->LinkEdge(edge, edge->GetId());
    return edge;
}

// Takes ownership; an edge whose id is already in the clipped map is deleted. The result is the
// size of that map in both cases, so it does not tell whether the edge was added.
int CMesh::AddClipEdge(CEdge* edge) {
    Settle();
    if (MakeExtras().clippedEdges.emplace(edge->GetId(), edge).second)
        ++m_clippedEdgeCount;
    else
        delete edge;
    return static_cast<int>(m_extras->clippedEdges.size());
}

// The index given is the triangle's place in the list, and edges refer to triangles by it.
// RemoveTriangle keeps the two equal when places shift.
void CMesh::AddTriangle(CTriangle* triangle) {
    Settle();
    m_triangles.push_back(triangle);
    triangle->Index() = m_triangleCount;
    triangle->SetMesh(this);
    ++m_triangleCount;
}

void CMesh::AddClipTriangle(CTriangle* triangle) {
    Settle();
    MakeExtras().clippedTriangles.push_back(triangle);
    triangle->SetMesh(this);
    ++m_clippedTriangleCount;
}

void CMesh::AddClipVertex(CVertex* vertex) {
    Settle();
    if (!MakeExtras().clippedVertices.emplace(vertex->m_id, vertex).second) {
        delete vertex;
        return;
    }
    vertex->SetMesh(this);
    ++m_clippedVertexCount;
}

void CMesh::MarkVertex(int id) {
    if (CVertex* vertex = GetVertex(id)) vertex->SetSelected(true);
}

int CMesh::AddBlankVertex() {
    Settle();
    ++m_vertexCount;
    // A default vertex without owner, under the counter's value (its id too).
    auto* vertex = new CVertex(CVector(), 0, 0, m_vertexCount);
    if (!m_vertices.Insert(m_vertexCount, vertex)) delete vertex;
    return static_cast<int>(m_vertices.size());
}

int CMesh::AddBlankEdge() {
    Settle();
    // A default edge (no ends, no mesh) under the new edge ids value (its id too).
    auto* edge = new CEdge();
    edge->SetId(m_newEdgeIds);
    if (!m_edges.Insert(m_newEdgeIds, edge)) delete edge;
    ++m_newEdgeIds;
    ++m_edgeCount;
    return static_cast<int>(m_edges.size());
}

// Adds an empty place without a triangle, so walks over the list must be ready for null entries.
int CMesh::AddBlankTriangle() {
    Settle();
    m_triangles.push_back(nullptr);
    ++m_triangleCount;
    return static_cast<int>(m_triangles.size());
}

// Returns the entry with the next higher id, so a loop can go on from there even when several
// elements went at once.
CMesh::VertexTable::const_iterator CMesh::RemoveVertex(int id) {
    Settle();
    // The vertex leaves the table before its edges are deleted. Detaching an edge removes an end
    // left without edges from the mesh, and that must not find this vertex and destroy it a second
    // time.
    CVertex* vertex = m_vertices.Erase(id);
    if (!vertex) return m_vertices.end();
    --m_vertexCount;
    ForgetVertex(vertex);
    vertex->DeleteEdges();
    vertex->DeleteTriangles();
    delete vertex;
    // The removals above may have taken further vertices out of the map.
    return m_vertices.upper_bound(id);
}

CMesh::EdgeTable::const_iterator CMesh::RemoveEdge(int id) {
    Settle();
    CEdge* edge = m_edges.Get(id);
    if (!edge) return m_edges.end();
    // Triangles go while the edge is still in the table and has its ends. After Detach the edge
    // may already be destroyed, so its pointer is only compared with the table's entry until that
    // proves it is still there.
    edge->DeleteTriangles();
    edge->Detach();
    // Detaching may have removed vertices and, with them, other edges.
    if (m_edges.Get(id) != edge) return m_edges.upper_bound(id);
    m_edges.Erase(id);
    --m_edgeCount;
    // Detach has already taken the edge out of its ends' maps and may have destroyed an end, so
    // the ends are forgotten before the destructor can reach for them.
    edge->DropEnds();
    delete edge;
    return m_edges.upper_bound(id);
}

std::vector<CTriangle*>::iterator CMesh::RemoveTriangle(int index) {
    Settle();
    if (index < 0 || index >= m_triangleCount || index >= static_cast<int>(m_triangles.size()))
        return m_triangles.end();
    CTriangle* triangle = m_triangles[index];
    if (triangle && triangle->IsBorrowed()) {
        // The renderer lent it to the clipped list; that entry must not outlive it.
        if (m_extras) std::erase(m_extras->clippedTriangles, triangle);
        m_clippedTriangleCount = static_cast<int>(ClippedTriangles().size());
    }
    if (triangle) {
        // Detached while its index is still valid, before the later triangles move down.
        triangle->Detach();
        delete triangle;
    }
    auto next = m_triangles.erase(m_triangles.begin() + index);
    // Later triangles move down by one; their edges follow them.
    for (auto it = next; it != m_triangles.end(); ++it) {
        CTriangle* later = *it;
        if (!later) continue;
        // Going upwards keeps indices distinct. After removing triangle 1, an edge with triangles
        // 2 and 3 goes to 1 and 3, then to 1 and 2. Going downwards it would pass through 2 and 2,
        // where the two can no longer be told apart.
        const int old = later->GetIndex();
        --later->Index();
        for (int i = 0; i < 3; ++i)
            if (CEdge* edge = GetEdge(later->GetEdgeId(i))) edge->RenumberTriangle(old, later->GetIndex());
    }
    --m_triangleCount;
    return next;
}

CVertex* CMesh::GetVertex(int id) const {
    Settle();
    return m_vertices.Get(id);
}

CEdge* CMesh::GetEdge(int id) const {
    Settle();
    return m_edges.Get(id);
}

bool CMesh::HasVertex(int id) const {
    return GetVertex(id) != nullptr;
}

CTriangle* CMesh::GetTriangle(int index) const {
    Settle();
    if (index < 0 || index >= static_cast<int>(m_triangles.size())) return nullptr;
    return m_triangles[index];
}

// An index outside the list throws std::out_of_range, and the place must hold a triangle. Writing
// through the reference changes only the triangle's own number, not its place in the list or the
// indices its edges hold.
int& CMesh::GetTriangleIndex(int index) {
    Settle();
    return m_triangles.at(index)->Index();
}

int CMesh::GetVertexId(int id) const {
    const CVertex* vertex = GetVertex(id);
    return vertex ? vertex->m_id : -1;
}

int CMesh::GetEdgeId(int id) const {
    const CEdge* edge = GetEdge(id);
    return edge ? edge->GetId() : -1;
}

CVector CMesh::GetVertexPosition(int id) const {
    std::size_t count = 0;
    // While points wait, the id is used as their position in the array, and no elements are built.
    // An id out of range gives a default vector, as an unknown id does below.
    if (const CVector4* points = WaitingPoints(count))
        return id >= 0 && static_cast<std::size_t>(id) < count ? points[id].Full() : CVector();
    const CVertex* vertex = GetVertex(id);
    return vertex ? vertex->m_position.Full() : CVector();
}

void CMesh::SetVertexNormal(int id, const CVector& normal) {
    if (CVertex* vertex = GetVertex(id)) vertex->SetNormal(normal);
}

std::list<CVector> CMesh::GetVertexPositions() const {
    std::list<CVector> positions;
    std::size_t count = 0;
    if (const CVector4* points = WaitingPoints(count)) {
        for (std::size_t i = 0; i < count; ++i)
            positions.push_back(points[i].Full());
        return positions;
    }
    Settle();
    for (const auto& [id, vertex] : m_vertices)
        if (vertex) positions.push_back(vertex->m_position);
    return positions;
}

// The vector is a snapshot of pointers that the mesh still owns: later additions do not show in
// it, and removed vertices leave dangling entries.
std::vector<CVertex*> CMesh::GetVertices() const {
    Settle();
    std::vector<CVertex*> vertices;
    vertices.reserve(m_vertices.size());
    for (const auto& [id, vertex] : m_vertices)
        vertices.push_back(vertex);
    return vertices;
}

std::vector<CEdge*> CMesh::GetEdges() const {
    Settle();
    std::vector<CEdge*> edges;
    edges.reserve(m_edges.size());
    for (const auto& [id, edge] : m_edges)
        edges.push_back(edge);
    return edges;
}

// An unknown edge id leaves out unchanged, so callers should set it beforehand.
void CMesh::GetEdgePoint(CVector& out, int edgeId, int which) const {
    if (const CEdge* edge = GetEdge(edgeId)) out = edge->GetPointOrVector(which);
}

void CMesh::SetEdgeVector(const CVector& v, int edgeId, int which) {
    if (CEdge* edge = GetEdge(edgeId)) edge->SetVector(v, which);
}

void CMesh::MarkEdge(int edgeId) {
    if (CEdge* edge = GetEdge(edgeId)) edge->SetMarked(true);
}

// Only the pointers are stored, so pixels and shading must outlive their use by this mesh and by
// meshes assigned from it.
void CMesh::SetTexture(const float* pixels, int columns, int rows, LightingRecord* shading) {
    m_texturePixels = pixels;
    m_textureColumns = columns;
    m_textureRows = rows;
    m_shading = shading;
}

// Settles first, so the renderer gets a mesh whose elements exist. The flag is set only when a
// renderer took the mesh; the destructor relies on it to withdraw the pointer.
void CMesh::QueueForSoftwareRender() {
    Settle();
    if (MeshRendererHook* renderer = MeshHandOffState().renderer) {
        renderer->AddMesh(this);
        m_queuedForRender = true;
    }
}

// Replaces the hook for later calls only: meshes queued with the previous renderer are not passed
// on to the new one.
void CMesh::SetRenderer(MeshRendererHook* renderer) {
    MeshHandOffState().renderer = renderer;
}

void CMesh::SetView(const MeshViewHook* view) {
    MeshHandOffState().view = view;
}
