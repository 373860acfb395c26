/*
 * Holds a mesh vertex's values, its links to edges and triangles, its binary record, and the steps
 * that offset, transform and light it. Edges are listed by id with a separate count, and triangles
 * by pointer in a pooled block that grows. Two process-wide counters let other code notice changed
 * curve parameters or geometry without looking at every vertex. Shade projects and lights the
 * vertex and leaves the results in its fields, where the triangle rasteriser picks them up.
 */
#include "mesh/CVertex.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "geometry/CRay.h"
#include "geometry/ViewState.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/ElementPool.h"
#include "mesh/LightingRecord.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"

namespace {
std::atomic<std::uint64_t> g_curveParamEpoch{0};
// Moves only when VertexGeometryEpoch finds the change flag set, so any number of writes between
// two calls costs a single step.
std::atomic<std::uint64_t> g_geometryEpoch{0};
} // namespace

std::uint64_t VertexGeometryEpoch() {
    // Cleared before the count moves on: a write after the clear sets the
    // flag again for the next call.
    if (vertex_geometry::g_changed.set.load(std::memory_order_relaxed)) {
        vertex_geometry::g_changed.set.store(false, std::memory_order_relaxed);
        // fetch_add returns the count before the step, so 1 is added to give the caller the new
        // epoch.
        return g_geometryEpoch.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return g_geometryEpoch.load(std::memory_order_relaxed);
}

// Unlike VertexGeometryEpoch this neither clears the flag nor moves the count. While a change is
// pending it returns false and leaves epoch untouched.
bool SettledGeometryEpoch(std::uint64_t& epoch) {
    if (vertex_geometry::g_changed.set.load(std::memory_order_relaxed)) return false;
    epoch = g_geometryEpoch.load(std::memory_order_relaxed);
    return true;
}

void CVertex::SetCurveParam(float param) {
    // Compares bits, not values: 0.0 and -0.0 count as different, and storing the same NaN again
    // is no change, though NaN never equals itself.
    if (std::bit_cast<std::uint32_t>(param) == std::bit_cast<std::uint32_t>(m_curveParam)) return;
    m_curveParam = param;
    g_curveParamEpoch.fetch_add(1, std::memory_order_relaxed);
}

void CVertex::NoteCurveParamChange() {
    g_curveParamEpoch.fetch_add(1, std::memory_order_relaxed);
}

// Copies the values, including the id and the selection, but not the edge and triangle links. The
// mesh comes from the argument, not from the other vertex.
CVertex::CVertex(ValuesOf, const CVertex& other, CMesh* mesh)
    : m_normal(other.m_normal), m_position(other.m_position), m_colour(other.m_colour),
      m_curveParam(other.m_curveParam), m_secondParam(other.m_secondParam), m_texU(other.m_texU),
      m_texV(other.m_texV), m_linkCount(other.m_linkCount), m_extra(other.m_extra), m_id(other.m_id),
      m_screenX(other.m_screenX), m_screenY(other.m_screenY), m_mesh(mesh), m_shade(other.m_shade),
      m_highlight(other.m_highlight), m_depth(other.m_depth), m_spare(other.m_spare), m_visible(other.m_visible),
      m_selected(other.m_selected) {}

std::uint64_t CVertex::CurveParamEpoch() { return g_curveParamEpoch.load(std::memory_order_relaxed); }

CVertex::CVertex(const CVector& position, float curveParam, float secondParam, int id)
    : m_position(position), m_curveParam(curveParam), m_secondParam(secondParam), m_id(id) {}

// The normal and position set here are placeholders that DecodeRecord overwrites. With withId
// false the id keeps its initial value.
CVertex::CVertex(FromRecord, const std::uint8_t* record, bool withId)
    : m_normal(0, 0, 0, 1), m_position(0, 0, 0, 1) {
    DecodeRecord(record, withId);
}

// The links' own members give their memory back.
CVertex::~CVertex() = default;

void* CVertex::operator new(std::size_t size) {
    return AllocateElement(VertexPool(), size);
}

void CVertex::operator delete(void* block, std::size_t size) {
    FreeElement(VertexPool(), block, size);
}

// The vertex knows its mesh but is not added to it, and carries the id -1.
CVertex CVertex::ForMesh(CMesh* mesh) {
    CVertex v(CVector(), 0, 0, -1);
    v.m_mesh = mesh;
    return v;
}

CVertex CVertex::FromPoint(const CVector& position) {
    return CVertex(position, 0, 0, -1);
}

// Takes over the values and the id, while this vertex keeps its own mesh, links and selection. The
// curve parameter goes through SetCurveParam so that a change moves the epoch.
void CVertex::CopyFrom(const CVertex& other) {
    m_position = other.m_position;
    m_normal = other.m_normal;
    m_screenX = other.m_screenX;
    m_screenY = other.m_screenY;
    SetCurveParam(other.m_curveParam);
    m_secondParam = other.m_secondParam;
    m_texU = other.m_texU;
    m_texV = other.m_texV;
    m_colour = other.m_colour;
    m_shade = other.m_shade;
    m_highlight = other.m_highlight;
    m_extra = other.m_extra;
    m_depth = other.m_depth;
    m_linkCount = other.m_linkCount;
    m_id = other.m_id;
    m_spare = other.m_spare;
    m_visible = other.m_visible;
}

int CVertex::EdgeId(const CEdge* edge) {
    return edge->GetId();
}

bool CVertex::UnlinkEdge(CEdge* edge) {
    // Looked up by pointer first, since the edge may be listed under an id other than its current
    // one; the current id is only the fallback.
    auto it = std::find_if(m_edges.begin(), m_edges.end(),
                           [edge](const auto& entry) { return entry.second == edge; });
    if (it == m_edges.end()) it = m_edges.find(edge->GetId());
    if (it == m_edges.end()) return false;
    m_edges.erase(it);
    --m_edgeCount;
    return true;
}

void CVertex::RemoveEdge(CEdge* edge) {
    if (m_edges.erase(edge->GetId()) > 0) --m_edgeCount;
}

// Returns how many edges are left, or 1 when the edge was not listed. A result of 0 therefore
// means that this call took away the last one.
int CVertex::ForgetEdge(CEdge* edge) {
    if (m_edges.erase(edge->GetId()) == 0) return 1;
    return --m_edgeCount;
}

// The edge must already carry its new id, because GetId supplies the new key. The pointer check
// keeps another edge that sits under the old id from being dropped.
void CVertex::RekeyEdge(CEdge* edge, int oldId) {
    auto it = m_edges.find(oldId);
    if (it != m_edges.end() && it->second == edge) m_edges.erase(it);
    // Listed under its current id even when another edge held the old id here.
    m_edges.emplace(edge->GetId(), edge);
}

CEdge* CVertex::GetEdgeUnderId(int edgeId) const {
    return m_edges.Get(edgeId);
}

// A snapshot, so the caller may change the vertex's links while walking it. Null entries are
// passed on here, while the other queries below skip them.
std::vector<CEdge*> CVertex::IncidentEdges() const {
    std::vector<CEdge*> edges;
    edges.reserve(m_edges.size());
    for (const auto& [id, edge] : m_edges)
        edges.push_back(edge);
    return edges;
}

// One entry per edge that ends here, so two edges from the same start list that vertex twice.
std::vector<CVertex*> CVertex::Predecessors() const {
    std::vector<CVertex*> result;
    for (const auto& [id, edge] : m_edges)
        if (edge && edge->GetEnd() == this) result.push_back(edge->GetStart());
    return result;
}

std::vector<CVertex*> CVertex::Successors() const {
    std::vector<CVertex*> result;
    for (const auto& [id, edge] : m_edges)
        if (edge && edge->GetStart() == this) result.push_back(edge->GetEnd());
    return result;
}

std::vector<CVertex*> CVertex::Neighbours() const {
    std::vector<CVertex*> result;
    for (const auto& [id, edge] : m_edges)
        if (edge) result.push_back(edge->Other(this));
    return result;
}

bool CVertex::IsNeighbour(const CVertex* other) const {
    return std::any_of(m_edges.begin(), m_edges.end(), [this, other](const auto& entry) {
        return entry.second && entry.second->Other(this) == other;
    });
}

bool CVertex::OnBorder() const {
    return std::any_of(m_edges.begin(), m_edges.end(),
                       [](const auto& entry) { return entry.second && entry.second->IsBorder(); });
}

// The copy's block has room for exactly the source's entries, not for its spare capacity. An empty
// source needs no block at all.
CVertex::TriangleLinks::TriangleLinks(const TriangleLinks& other) {
    if (other.Count() == 0) return;
    Reserve(other.m_block->size);
    std::copy(other.Items(), other.Items() + other.m_block->size, Items());
    m_block->size = other.m_block->size;
}

// The pool must get back the size it handed out, which is worked out again from the capacity in
// the header. The assertion makes sure the pointers begin right after that header.
void CVertex::TriangleLinks::Free(Block* block) {
    static_assert(sizeof(Block) == TriangleBlockBytes(0));
    if (block) FreeElement(TriangleLinksPool(), block, TriangleBlockBytes(block->capacity));
}

// Only ever grows. Growing moves the entries to a new block and frees the old one, so a span taken
// from List before the call must not be used after it.
void CVertex::TriangleLinks::Reserve(std::uint32_t capacity) {
    if (m_block && capacity <= m_block->capacity) return;
    auto* grown = static_cast<Block*>(AllocateElement(TriangleLinksPool(), TriangleBlockBytes(capacity)));
    grown->size = 0;
    grown->capacity = capacity;
    if (m_block) {
        std::copy(Items(), Items() + m_block->size, reinterpret_cast<CTriangle**>(grown + 1));
        grown->size = m_block->size;
        Free(m_block);
    }
    m_block = grown;
}

void CVertex::TriangleLinks::AddGrowing(CTriangle* triangle) {
    // A vertex inside a triangulated grid has six: one block for them.
    if (!m_block)
        Reserve(kGridTriangles);
    else if (m_block->size == m_block->capacity)
        Reserve(m_block->capacity * 2);
    Items()[m_block->size++] = triangle;
}

// Shifts the later entries down by one, which keeps their order: taking index 1 from A, B, C, D
// leaves A, C, D. The index must be below the size.
void CVertex::TriangleLinks::EraseAt(std::size_t index) {
    CTriangle** items = Items();
    std::copy(items + index + 1, items + m_block->size, items + index);
    --m_block->size;
}

void CVertex::ReserveLinks(std::uint32_t edges, std::uint32_t triangles) {
    m_edges.reserve(edges);
    m_triangles.Reserve(triangles);
}

void CVertex::RemoveTriangle(CTriangle* triangle) {
    RemoveTriangleCounted(triangle);
}

int CVertex::RemoveTriangleCounted(CTriangle* triangle) {
    const std::span<CTriangle* const> list = m_triangles.List();
    auto it = std::find(list.begin(), list.end(), triangle);
    // An absent triangle gives 1, never 0, so 0 can only mean that this call removed the last one.
    if (it == list.end()) return 1;
    m_triangles.EraseAt(static_cast<std::size_t>(it - list.begin()));
    return m_triangles.Count();
}

void CVertex::DeleteTriangle(CTriangle* triangle) {
    const std::span<CTriangle* const> list = m_triangles.List();
    if (m_mesh && std::find(list.begin(), list.end(), triangle) != list.end())
        m_mesh->RemoveTriangle(triangle->GetIndex());
}

void CVertex::DeleteTriangles() {
    // The front is fetched anew on each pass, because removing a triangle from the mesh changes
    // this very list. No iterator or span survives a pass.
    while (m_triangles.Count() != 0) {
        CTriangle* first = m_triangles.List().front();
        // Comparing pointers makes sure the index still stands for this triangle, so that a stale
        // index does not remove a different one.
        if (m_mesh && first && m_mesh->GetTriangle(first->GetIndex()) == first)
            m_mesh->RemoveTriangle(first->GetIndex());
        // A triangle the mesh does not hold cannot take itself out of the list.
        if (m_triangles.Count() != 0 && m_triangles.List().front() == first) RemoveTriangle(first);
    }
}

void CVertex::DeleteEdges() {
    // The far ends are unlinked first, so that the edge's removal does not
    // take this vertex's neighbour with it while the neighbour keeps other edges.
    std::vector<EdgeLinks::Entry> edges;
    // Works from a copy, as removing edges from the mesh changes m_edges during the loop.
    for (const auto& entry : m_edges)
        if (entry.second) edges.push_back(entry);
    for (const auto& [id, edge] : edges) {
        if (m_mesh && m_mesh->GetEdge(id) != edge) continue; // already gone with an earlier removal
        if (CVertex* other = edge->Other(this)) other->UnlinkEdge(edge);
        // Uses the id saved in the copy, the same one just checked against the mesh.
        if (m_mesh) m_mesh->RemoveEdge(id);
    }
    m_edges.clear();
    m_edgeCount = 0;
}

// Clears only this side: the edges and triangles are not told and still refer to the vertex.
void CVertex::ClearLinks() {
    m_triangles.Clear();
    m_edges.clear();
    m_edgeCount = 0;
}

int CVertex::RecordSize(int formatVersion) {
    // Two vectors of 32 bytes, a colour of 24, and six 4-byte fields make 112; newer formats add
    // the 4-byte id.
    return formatVersion > 0 ? 116 : 112;
}

void CVertex::ReadRecord(ByteReader& file) {
    CVector normal = m_normal;
    normal.Read(file);
    m_normal = normal;
    m_position.Read(file);
    m_colour.Read(file);
    SetCurveParam(file.ReadF32());
    m_secondParam = file.ReadF32();
    m_texU = file.ReadF32();
    m_texV = file.ReadF32();
    m_linkCount = file.ReadI32();
    m_extra = file.ReadF32();
    // Older records carry no id, so the vertex keeps the one it already had.
    if (MeshRecordVersion() > 0) m_id = file.ReadI32();
    // The link count only ever grows from 0, so a negative one is damage.
    if (m_linkCount < 0) {
        file.Fail("The mesh record is damaged: a vertex holds an impossible link count.");
        m_linkCount = 0;
    }
}

// Writes the 116-byte layout with the id, whatever version was read.
void CVertex::WriteRecord(ByteWriter& file) const {
    EncodeRecord(file.Extend(kRecordSize));
}

void CVertex::EncodeRecord(std::uint8_t* bytes) const {
    ByteSpanWriter out{bytes};
    for (const double v : {m_normal.x, m_normal.y, m_normal.z, m_normal.w, m_position.x.Value(),
                           m_position.y.Value(), m_position.z.Value(), m_position.w.Value()})
        out.F64(v);
    // Colours are stored blue first. DecodeRecord reads the fields in this same order, so the two
    // must change together.
    out.F64(m_colour.blue);
    out.F64(m_colour.green);
    out.F64(m_colour.red);
    out.F32(m_curveParam);
    out.F32(m_secondParam);
    out.F32(m_texU);
    out.F32(m_texV);
    out.I32(m_linkCount);
    out.F32(m_extra);
    out.I32(m_id);
}

// Needs 112 readable bytes, or 116 with the id; the caller has to make sure of that, as no length
// is passed in.
void CVertex::DecodeRecord(const std::uint8_t* bytes, bool withId) {
    ByteSpanReader in{bytes};
    double xyzw[8];
    in.Bytes(xyzw, sizeof xyzw);
    m_normal = CVector4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
    m_position.Assign(xyzw[4], xyzw[5], xyzw[6], xyzw[7]);
    m_colour.blue = in.F64();
    m_colour.green = in.F64();
    m_colour.red = in.F64();
    SetCurveParam(in.F32());
    m_secondParam = in.F32();
    m_texU = in.F32();
    m_texV = in.F32();
    m_linkCount = in.I32();
    m_extra = in.F32();
    if (withId) m_id = in.I32();
}

void CVertex::SkipRecord(ByteReader& file) {
    CVector::Skip(file);
    CVector::Skip(file);
    CCVector::Skip(file);
    const int fields = MeshRecordVersion() > 0 ? 6 : 5;
    for (int i = 0; i < fields; ++i)
        file.SeekRelative(4);
}

// --- Geometry and lighting ---

namespace {
// Compared with the length of the difference between two edge directions; below it the edges count
// as one straight line.
constexpr double kCollinearTurn = 0.1;

// An end of an edge moved by distance along the edge's left normal.
CVector OffsetEnd(const CVertex* end, const CVector& normal, float distance) {
    return CVector::Add(end->m_position, CVector::Scale(normal, distance));
}

// The far end of an edge seen from the vertex with the given id.
CVertex* FarEnd(const CEdge& edge, int id) {
    // Ends are told apart by id, not by pointer, so the two ends of an edge need different ids.
    return edge.GetStart()->m_id == id ? edge.GetEnd() : edge.GetStart();
}
} // namespace

CVector CVertex::OffsetPoint(float distance) const {
    return OffsetPointWalk(distance, false);
}

// Looks at the first two listed edges only. With one edge the result is that edge's shifted end,
// at a corner it is the point where the two shifted lines meet, and on a straight run it is the
// middle between the neighbours' results. For edges (0, 0) to (10, 0) and (10, 0) to (10, 10) with
// normals (0, 1) and (-1, 0), distance 1 gives the lines y = 1 and x = 9, so the corner moves to
// (9, 1).
CVector CVertex::OffsetPointWalk(float distance, bool nested) const {
    if (m_edges.empty()) return m_position; // only outline vertices are offset
    auto it = m_edges.begin();
    const CEdge& e0 = *it->second;
    const CVector n0 = e0.Normal();
    const CVector d0 = e0.Direction();
    const CVector o0s = OffsetEnd(e0.GetStart(), n0, distance);
    const CVector o0e = OffsetEnd(e0.GetEnd(), n0, distance);
    // End case: the offset end of the first edge at this vertex.
    auto endOffset = [&]() { return e0.GetStart()->m_id == m_id ? o0s : o0e; };
    if (m_edges.size() < 2) return endOffset();

    const CEdge& e1 = *std::next(it)->second;
    const CVector n1 = e1.Normal();
    const CVector d1 = e1.Direction();
    const double turn = CVector::Length(CVector::Sub(d1, d0), false);
    // A second edge whose ends coincide spans no line to intersect, so it is kept out of this
    // branch.
    if (e1.GetStart()->m_position.Differs(e1.GetEnd()->m_position) && turn >= kCollinearTurn) {
        CRay r0(o0s, o0e, false);
        const CRay r1(OffsetEnd(e1.GetStart(), n1, distance), OffsetEnd(e1.GetEnd(), n1, distance), false);
        const CVector meet = r0.ClosestApproach(r1);
        // Opposite edges give parallel offset lines that never meet.
        return CRay::IsNoMeeting(meet) ? endOffset() : meet;
    }
    if (turn < kCollinearTurn) {
        // Within a run of collinear vertices the neighbours would ask each
        // other forever; an inner vertex of the run moves along the shared normal.
        if (nested) return CVector::Add(m_position, CVector::Scale(n0, distance));
        const CVector a = FarEnd(e0, m_id)->OffsetPointWalk(distance, true);
        const CVector b = FarEnd(e1, m_id)->OffsetPointWalk(distance, true);
        // Halfway from a to b: results at x = 0 and x = 10 give 5, wherever the vertex itself lies
        // between its neighbours.
        return CVector::Add(a, CVector::Sub(b, a).Divide(2));
    }
    return endOffset();
}

CVector CVertex::EdgeNormal() const {
    CVector sum(0, 0, 0, 1);
    for (const auto& [id, edge] : m_edges)
        sum.AddAssign(edge->Normal());
    // Only the direction of the sum matters, so it is normalised without first dividing by the
    // number of edges.
    sum.Normalize();
    return sum;
}

void CVertex::TransformFrom(CVertex source) {
    m_position.MulTransformProjective(source.m_position);
    CVector normal;
    normal.MulTransformProjective(source.m_normal);
    // The transform may change the normal's length, so it is scaled back to 1.
    m_normal = normal.Divide(CVector::Length(normal, false));
}

namespace {
// Scratch values of the lighting pass (process-wide, as the pass is not reentrant).
struct ShadeScratch {
    float L[3];
    float V[3];
    float R[3];
    float k;
    float s;
};
// Shade sets each value before reading it, so nothing carries over between vertices, but two
// threads must not shade at the same time.
ShadeScratch g_shade;

// (p - q) / |p - q|: differences in double precision, the length in single
// precision, each quotient stored as float.
void UnitDifference(const CVector& p, const CVector& q, float out[3]) {
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy), fz = static_cast<float>(dz);
    // Two equal points give a length of 0 and NaN quotients; the comparisons in Shade turn what
    // follows from them into 0.
    const float len = sqrtf(fx * fx + fy * fy + fz * fz);
    out[0] = static_cast<float>(dx / len);
    out[1] = static_cast<float>(dy / len);
    out[2] = static_cast<float>(dz / len);
}
} // namespace

// Stores the screen point, depth and visibility first, then the colours. Run it again after the
// position, the view or the lighting changes, because the rasteriser reads the stored values.
void CVertex::Shade(const DeviceMapping* dc) {
    m_visible = true;
    const CVector p = m_position.Project();
    int sx = ToPixel(p.x);
    int sy = ToPixel(p.y);
    // Converts the point in place from logical to device coordinates; with no mapping the
    // projected pixel is used as it is.
    if (dc) dc->LPtoDP(sx, sy);
    m_screenX = sx;
    m_screenY = sy;
    if (p.w == 0) m_visible = false;
    m_depth = static_cast<float>(p.z);

    const LightingRecord* light = m_mesh ? m_mesh->ShadingRecord() : nullptr;
    // Without a shading record the screen values are fresh, but m_shade and m_highlight keep what
    // they held before.
    if (!light) return;
    ShadeScratch& t = g_shade;
    UnitDifference(m_position, light->lightPosition, t.L);
    UnitDifference(m_position, light->eyePosition, t.V);
    const CVector4& n = m_normal;
    t.k = static_cast<float>(n.x * t.V[0] + n.y * t.V[1] + 2 * n.z * t.V[2]);
    t.R[0] = static_cast<float>(t.k * n.x - t.V[0]);
    t.R[1] = static_cast<float>(t.k * n.y - t.V[1]);
    t.R[2] = static_cast<float>(t.k * n.z - t.V[2]);
    t.s = t.L[0] * t.R[0] + t.L[1] * t.R[1] + t.L[2] * t.R[2];
    // Catches negative values and NaN alike. A negative base with a fractional exponent would make
    // powf return NaN.
    if (!(t.s > 0)) t.s = 0;
    const float specular = powf(t.s, light->specularExponent);
    const float d = t.k > 0 ? t.k : 0.0f;
    // colour5 is the floor that remains when d is 0. With colour5 0.2, colour3 0.6 and d 0.5 the
    // shade is 0.5. Sums above 1 are kept, as the rasteriser clamps only after combining them with
    // the surface colour.
    m_shade.red = static_cast<float>(light->colour5.red + d * light->colour3.red);
    m_shade.green = static_cast<float>(light->colour5.green + d * light->colour3.green);
    m_shade.blue = static_cast<float>(light->colour5.blue + d * light->colour3.blue);
    // Kept apart from m_shade because the rasteriser multiplies the shade by the surface colour
    // but adds the highlight on top.
    m_highlight.red = static_cast<float>(specular * light->colour2.red);
    m_highlight.green = static_cast<float>(specular * light->colour2.green);
    m_highlight.blue = static_cast<float>(specular * light->colour2.blue);
}
