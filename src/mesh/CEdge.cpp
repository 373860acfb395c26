/*
 * Joins two mesh vertices, keeps the indices of the triangles along that connection and answers
 * geometric questions about the segment. Links run both ways: the edge points at its vertices, and
 * they hold the edge under its id, so construction, loading and destruction touch both sides.
 * Triangle indices sit in a small inline array or in a separately allocated extras block, which
 * also owns the end vertices when the edge has private ones. Triangles are deleted through the
 * mesh, which can change the edge's list during the call.
 */
#include "mesh/CEdge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/CRay.h"
#include "geometry/RayMeeting.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/ElementPool.h"
#include "mesh/CVertex.h"
#include "mesh/PickTolerance.h"
#include "platform/bytes.h"

CEdge::CEdge(CVertex* start, CVertex* end, int /*id*/) : m_start(start), m_end(end) {
    // Joining the mesh comes before linking, so that the vertices store the edge under the id it
    // has afterwards. The id parameter is ignored.
    if (CMesh* mesh = start->GetMesh()) mesh->AddEdge(this, false);
    m_start->LinkEdge(this, m_id);
    m_end->LinkEdge(this, m_id);
}

// The copy points at the same end vertices without owning them and is not entered in their edge
// lists.
CEdge::CEdge(const CEdge& other)
    : m_start(other.m_start), m_end(other.m_end), m_mesh(other.m_mesh), m_id(other.m_id),
      m_loaded(other.m_loaded), m_marked(other.m_marked) {
    const std::span<const int> from = other.TriangleIndices();
    const int count = other.TriangleCount();
    if (count == 0 && from.empty()) return;
    if (!SetInline(from, count)) {
        TakeExtras().triangles.append(from);
        m_extras->triangleCount = count;
    }
}

bool CEdge::SetInline(std::span<const int> indices, int count) {
    // The inline form has one number for both list length and count, so a pair that differs needs
    // extras. LinkRecord can leave such a pair: two indices with a count of 0.
    if (HasExtras() || indices.size() > kInlineTriangles || count != static_cast<int>(indices.size())) return false;
    std::copy(indices.begin(), indices.end(), m_inlineIndices);
    m_inline = true;
    m_inlineCount = static_cast<std::uint8_t>(indices.size());
    return true;
}

void CEdge::TriangleIndexList::push_back(int index) {
    if (m_size == m_capacity) {
        // Doubling requires a capacity above zero. The elements are copied and the old heap block
        // freed before m_heap and m_capacity change, because begin(), end() and OnHeap() must
        // still describe the old storage.
        const std::uint32_t capacity = m_capacity * 2;
        int* grown = new int[capacity];
        std::copy(begin(), end(), grown);
        if (OnHeap()) delete[] m_heap;
        m_heap = grown;
        m_capacity = capacity;
    }
    begin()[m_size++] = index;
}

void CEdge::TriangleIndexList::append(std::span<const int> indices) {
    for (int index : indices)
        push_back(index);
}

// Closes the gap and keeps the order: erasing 7 from 4, 7, 9 moves 9 down and leaves a size of 2.
// The pointer must name an element, not end().
void CEdge::TriangleIndexList::erase(const int* at) {
    int* data = begin();
    std::copy(data + (at - data) + 1, end(), data + (at - data));
    --m_size;
}

std::size_t CEdge::ExtrasSize() {
    return sizeof(Extras);
}

void* CEdge::Extras::operator new(std::size_t size) {
    return AllocateElement(EdgeExtrasPool(), size);
}

void CEdge::Extras::operator delete(void* block, std::size_t size) {
    FreeElement(EdgeExtrasPool(), block, size);
}

// Guarantees an extras block, even for an edge without triangles, and switches the inline form
// off. Spans taken from the inline array before the call are stale after it.
CEdge::Extras& CEdge::TakeExtras() {
    if (m_inline) {
        // The inline indices move into the new extras, as their list and count.
        const int indices[kInlineTriangles] = {m_inlineIndices[0], m_inlineIndices[1]};
        const std::uint8_t count = m_inlineCount;
        auto* extras = new Extras();
        extras->triangles.append({indices, count});
        extras->triangleCount = count;
        m_inline = false;
        m_inlineCount = 0;
        m_extras = extras;
    } else if (!m_extras) {
        m_extras = new Extras();
    }
    return *m_extras;
}

// The span looks straight into the edge's storage, so it has to be fetched again after a triangle
// is added or removed. m_inline decides which storage is valid and is therefore tested first.
std::span<const int> CEdge::TriangleIndices() const {
    if (m_inline) return {m_inlineIndices, m_inlineCount};
    if (!m_extras) return {};
    return {m_extras->triangles.begin(), m_extras->triangles.end()};
}

void* CEdge::operator new(std::size_t size) {
    return AllocateElement(EdgePool(), size);
}

void CEdge::operator delete(void* block, std::size_t size) {
    FreeElement(EdgePool(), block, size);
}

CEdge::~CEdge() {
    UnlinkFromEnd(m_start);
    if (m_end != m_start) UnlinkFromEnd(m_end);
    // Comes last because the extras may own the end vertices, which must still exist while the
    // edge is unlinked from them.
    delete HeapExtras();
}

void CEdge::UnlinkFromEnd(CVertex* vertex) {
    // Only the entry that is this edge: a copy of an edge (same id) must not
    // take the original's links with it.
    if (vertex && vertex->m_edges.EraseIf(m_id, this)) --vertex->m_edgeCount;
}

// Makes an edge with private copies of both vertices, kept in its extras so that they live as long
// as it does. The ends are set to those copies and not to the parameters, which cease to exist
// when the call returns.
CEdge* CEdge::FromVertexValues(CVertex start, CVertex end) {
    auto* edge = new CEdge();
    if (CMesh* mesh = start.GetMesh()) mesh->AddEdge(edge, false);
    start.LinkEdge(edge, edge->GetId());
    end.LinkEdge(edge, edge->GetId());
    Extras& extras = edge->TakeExtras();
    extras.ownedStart = std::make_unique<CVertex>(start);
    extras.ownedEnd = std::make_unique<CVertex>(end);
    edge->m_start = extras.ownedStart.get();
    edge->m_end = extras.ownedEnd.get();
    return edge;
}

CVector CEdge::GetPoint(int which) const {
    return which == 0 ? m_start->m_position : m_end->m_position;
}

CVertex* CEdge::Other(const CVertex* vertex) const {
    if (vertex == m_start) return m_end;
    if (vertex == m_end) return m_start;
    return nullptr;
}

void CEdge::Reverse() {
    std::swap(m_start, m_end);
}

void CEdge::SetEnds(CVertex* start, CVertex* end) {
    m_start = start;
    m_end = end;
}

// Leaves the vertices' edge lists alone. The destructor skips null ends, so after this call it no
// longer touches the vertices.
void CEdge::DropEnds() {
    m_start = m_end = nullptr;
    if (Extras* extras = HeapExtras()) {
        extras->ownedStart.reset();
        extras->ownedEnd.reset();
    }
}

void CEdge::AddTriangle(const CTriangle* triangle) {
    AddTriangleIndex(triangle->GetIndex());
}

void CEdge::AddTriangleToExtras(int index) {
    Extras& extras = TakeExtras();
    extras.triangles.push_back(index);
    ++extras.triangleCount;
}

// Takes out the first match and lowers the count with it; an index that is not listed changes
// neither.
void CEdge::RemoveTriangle(int index) {
    if (m_inline) {
        // An edge left without triangles keeps its (empty) list, as with extras.
        int* const end = m_inlineIndices + m_inlineCount;
        int* const at = std::find(m_inlineIndices, end, index);
        if (at == end) return;
        std::copy(at + 1, end, at);
        --m_inlineCount;
        return;
    }
    if (!m_extras) return;
    TriangleIndexList& triangles = m_extras->triangles;
    auto it = std::find(triangles.begin(), triangles.end(), index);
    if (it == triangles.end()) return;
    triangles.erase(it);
    --m_extras->triangleCount;
}

// Only the numbers change, not the count, so this fits a triangle that moved to another index in
// the mesh.
void CEdge::RenumberTriangle(int oldIndex, int newIndex) {
    if (m_inline)
        std::replace(m_inlineIndices, m_inlineIndices + m_inlineCount, oldIndex, newIndex);
    else if (m_extras)
        std::replace(m_extras->triangles.begin(), m_extras->triangles.end(), oldIndex, newIndex);
}

void CEdge::DeleteTriangles() {
    // The list is fetched anew in each round, since a removal through the mesh can shorten and
    // renumber it. A saved copy would soon name the wrong triangles.
    while (!TriangleIndices().empty()) {
        const std::size_t before = TriangleIndices().size();
        const int first = TriangleIndices().front();
        if (m_mesh) m_mesh->RemoveTriangle(first);
        // An index the mesh does not hold (a copied list) cannot remove itself.
        if (TriangleIndices().size() == before) RemoveTriangle(first);
    }
}

// An index that this edge does not list is ignored, as is the whole call for an edge without a
// mesh.
void CEdge::DeleteTriangleId(int index) {
    const std::span<const int> triangles = TriangleIndices();
    if (m_mesh && std::find(triangles.begin(), triangles.end(), index) != triangles.end())
        m_mesh->RemoveTriangle(index);
}

// Gives 1 for a triangle that is not listed and otherwise the count left, so 1 can also mean that
// one triangle remains.
int CEdge::DeleteTriangle(const CTriangle* triangle) {
    // Read before the removal, after which the triangle may no longer exist.
    const int index = triangle->GetIndex();
    const std::span<const int> triangles = TriangleIndices();
    if (std::find(triangles.begin(), triangles.end(), index) == triangles.end()) return 1;
    const std::size_t before = triangles.size();
    if (m_mesh) m_mesh->RemoveTriangle(index);
    // The removal takes the index out of the list when the triangle names this
    // edge; the later triangles' indices in the list then move down, so a
    // search for the index would find the next triangle's.
    if (TriangleIndices().size() == before) RemoveTriangle(index);
    return TriangleCount();
}

// Unlinks the edge from both ends and tells whether either of them held it. The edge itself stays
// alive, and an end that still has other edges stays in m_start or m_end.
bool CEdge::Detach() {
    CVertex* start = m_start;
    CVertex* end = m_end;
    bool erased = false;
    // Removes an end left without edges from the mesh, when the mesh holds that very vertex.
    auto removeIfLoose = [this](CVertex*& vertex) {
        if (!vertex || vertex->EdgeCount() != 0 || !m_mesh) return;
        const int id = vertex->m_id;
        if (m_mesh->GetVertex(id) != vertex) return;
        // Cleared before RemoveVertex, so that the edge does not keep the address of a vertex the
        // mesh has let go.
        if (m_start == vertex) m_start = nullptr;
        if (m_end == vertex) m_end = nullptr;
        m_mesh->RemoveVertex(id);
        vertex = nullptr;
    };
    if (start) {
        erased = start->UnlinkEdge(this) || erased;
        if (end == start) end = nullptr; // the same vertex: nothing more to unlink
        removeIfLoose(start);
    }
    if (end) {
        // UnlinkEdge stands left of the || so that it runs even when the start has already set
        // erased.
        erased = end->UnlinkEdge(this) || erased;
        removeIfLoose(end);
    }
    return erased;
}

void CEdge::CopyFrom(const CEdge& other) {
    CopyFromShifted(other, 0);
}

// Takes over the id and triangle list unchanged but looks the ends up in this edge's own mesh,
// under their old ids plus shift: with a shift of 100, an edge from 3 to 7 is linked to 103 and
// 107. m_mesh must therefore be set beforehand, otherwise both ends become null. The other edge
// needs both its ends.
void CEdge::CopyFromShifted(const CEdge& other, int shift) {
    // Shifted in 64 bits: an id past the largest int names no vertex.
    auto shifted = [this, shift](const CVertex* end) -> CVertex* {
        const std::int64_t id = std::int64_t{end->m_id} + shift;
        if (!m_mesh || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
            return nullptr;
        return m_mesh->GetVertex(static_cast<int>(id));
    };
    m_id = other.m_id;
    m_start = shifted(other.m_start);
    m_end = shifted(other.m_end);
    if (m_start) m_start->LinkEdge(this, m_id);
    if (m_end) m_end->LinkEdge(this, m_id);
    const std::span<const int> from = other.TriangleIndices();
    const int count = other.TriangleCount();
    if ((!from.empty() || count != 0 || HasExtras()) && !SetInline(from, count)) {
        Extras& extras = TakeExtras();
        extras.triangles.append(from);
        extras.triangleCount = count;
    }
    m_marked = other.m_marked;
}

void CEdge::ReadRecord(ByteReader& file) {
    const int startId = file.ReadI32();
    const int endId = file.ReadI32();
    LinkRecord(startId, endId);
}

void CEdge::LinkRecord(int startId, int endId) {
    m_loaded = true;
    // The list stays; only its count is cleared.
    if (HasExtras() && TriangleCount() != 0) TakeExtras().triangleCount = 0;
    // Both ids must exist, otherwise both ends become null; a record never yields an edge with a
    // single end.
    if (m_mesh && m_mesh->HasVertex(startId) && m_mesh->HasVertex(endId)) {
        m_start = m_mesh->GetVertex(startId);
        m_end = m_mesh->GetVertex(endId);
        m_start->GetMesh()->AddEdge(this, false);
        m_start->LinkEdge(this, m_id);
        m_end->LinkEdge(this, m_id);
    } else {
        m_start = m_end = nullptr;
    }
}

// Needs both ends, so an edge whose ends were dropped or not found on loading cannot be written.
void CEdge::WriteRecord(ByteWriter& file) const {
    file.WriteI32(m_start->m_id);
    file.WriteI32(m_end->m_id);
}

// Must match the two int32 ids of WriteRecord.
void CEdge::SkipRecord(ByteReader& file) {
    file.SeekRelative(4);
    file.SeekRelative(4);
}

// --- Geometry ---

namespace {
constexpr double kQuarterTurn = 1.570796326794895;
} // namespace

CVector CEdge::Direction() const {
    const CVector& s = m_start->m_position;
    const CVector& e = m_end->m_position;
    // Ends that coincide have no direction to normalize, so a fixed zero vector is given instead.
    if (s.Equals(e)) return CVector(0, 0, 0, 1);
    CVector d = CVector::Sub(e, s);
    d.Normalize();
    return d;
}

CVector CEdge::Normal() const {
    // Adding half of pi means that Angle and FromPolar both have to work in radians here.
    const float angle = static_cast<float>(Direction().Angle(false) + kQuarterTurn);
    return CVector::FromPolar(1, angle, false);
}

// Projects onto the endless line through the edge, so the foot can lie beyond either end. For an
// edge from (0, 0) to (2, 0), the point (3, 4) has its foot at (3, 0) and distance 4. If the ends
// coincide, the direction is zero and the foot is the start.
float CEdge::DistanceTo(const CVector& point, CVector* foot) const {
    const CVector d = Direction();
    const CVector& s = m_start->m_position;
    const CVector f = CVector::Add(s, CVector::Scale(d, CVector::Sub(point, s).Dot(d)));
    if (foot) *foot = f;
    return static_cast<float>(CVector::Length(CVector::Sub(f, point), false));
}

float CEdge::ParamAtPoint(const CVector& point, CVector* foot) const {
    return ParamAtPointBetween(m_start->m_position, m_end->m_position, m_start->CurveParam(), m_end->CurveParam(),
                               point, foot);
}

// Gives the curve parameter nearest to the point, or -1 when the point is out of reach. The work
// is done in screen coordinates, so the pick tolerance means the same at any view scale; only the
// foot is converted back.
float CEdge::ParamAtPointBetween(const CVector& start, const CVector& end, float t0, float t1, const CVector& point,
                                 CVector* foot) {
    CVector s = start;
    CVector e = end;
    CVector q = point;
    s.WorldToScreenInPlace();
    e.WorldToScreenInPlace();
    q.WorldToScreenInPlace();
    const CVector d = CVector::CopyDiff(s, e);
    const CVector r = CVector::CopyDiff(s, q);
    CVector f;
    const double dist = d.DistanceToLine(r, &f);
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!(dist < PickTolerance())) return -1;
    f.AddAssign(s);
    const double b = d.x * d.x + d.y * d.y;
    const double t = b > 0 ? ((q.x - s.x) * d.x + (q.y - s.y) * d.y) / b : 0;
    // Half a screen unit as a fraction of the segment's length. For a length of 100 it is 0.005,
    // so t may run from -0.005 to 1.005.
    const double c = b > 0 ? 0.5 / std::sqrt(b) : 0;
    if (t < -c || t > 1 + c) return -1;
    const CVector fromStart = CVector::Sub(f, s);
    if (foot) {
        *foot = f;
        foot->ScreenToWorldInPlace();
    }
    float frac = static_cast<float>(CVector::Length(fromStart, false) / CVector::Length(d, false));
    // A hit on or past an end is pulled just inside, so that with parameters 0 and 1 the answer
    // lies between 0.0001 and 0.9999 instead of on a vertex.
    if (frac <= 0) frac = 0.0001f;
    if (frac >= 1) frac = 0.9999f;
    // An end parameter of 0 is read as 1, as for the last edge of a closed curve that returns to
    // its first vertex. From t0 = 0.75, halfway gives 0.875.
    if (t1 == 0) t1 = 1;
    return (t1 - t0) * frac + t0;
}

// Puts a new vertex on the edge and joins it to both ends with two new edges. This edge is
// unlinked from its ends but neither deleted nor taken out of the mesh here. It must belong to a
// mesh, and its ends need different parameters because of the division below.
CVertex* CEdge::SplitAt(float param) {
    const CVector& s = m_start->m_position;
    const CVector d = CVector::Sub(m_end->m_position, s);
    float t1 = m_end->CurveParam();
    if (t1 == 0) t1 = 1;
    const float t0 = m_start->CurveParam();
    // Turns the curve parameter into a fraction of this edge: 0.6 on an edge from 0.5 to 0.75
    // gives 0.4.
    const float f = (param - t0) / (t1 - t0);
    const CVector position = CVector::Add(s, CVector::Scale(d, f));
    const float second =
        static_cast<float>(m_start->m_secondParam + (m_end->m_secondParam - m_start->m_secondParam) * param);
    const CVector startNormal = m_start->GetNormal();
    const CVector normal =
        CVector::Add(startNormal, CVector::Scale(CVector::Sub(m_end->GetNormal(), startNormal), param));
    auto* vertex = new CVertex(position, param, second, -1);
    vertex->SetNormal(normal);
    CVertex* stored = m_mesh->AddVertex(vertex, false);
    m_start->RemoveEdge(this);
    m_end->RemoveEdge(this);
    // The pointers need not be kept, because the constructor enters the edge in the start vertex's
    // mesh and links it to both vertices.
    new CEdge(m_start, stored);
    new CEdge(stored, m_end);
    return stored;
}

namespace {
// CRay::MeetSegments's answer as the edge tests give it: 1 and the point, or 0.
int Met(bool met, const CVector& x, CVector* crossing) {
    // A meeting whose x or y is kNoMeeting counts as none, and the caller's crossing then keeps
    // its old value.
    if (!met || x.x == CRay::kNoMeeting || x.y == CRay::kNoMeeting) return 0;
    if (crossing) *crossing = x;
    return 1;
}
} // namespace

int CEdge::Crosses(const CEdge& other, CVector* crossing) const {
    CVector x;
    const bool met = CRay::MeetSegments(m_start->m_position, m_end->m_position, other.m_start->m_position,
                                        other.m_end->m_position, x);
    return Met(met, x, crossing);
}

// The other edge's segment against this edge's whole line.
int CEdge::CrossLine(const CEdge& other, CVector* crossing) const {
    return CrossLine(other.m_start->m_position, other.m_end->m_position, crossing);
}

int CEdge::CrossLine(const CVector& otherStart, const CVector& otherEnd, CVector* crossing) const {
    CVector x;
    // The order of the pairs matters: the first is bounded by its ends, the second stands for the
    // whole line.
    const bool met = MeetSegmentAndLine(otherStart, otherEnd, m_start->m_position, m_end->m_position, x);
    return Met(met, x, crossing);
}

// Tests the side of the plane through the start, square to the edge. Points beyond the end still
// count as ahead, those level with the start do not.
bool CEdge::IsAhead(const CVector& point) const {
    const CVector& s = m_start->m_position;
    return CVector::Sub(m_end->m_position, s).Dot(CVector::Sub(point, s)) > 0;
}

// For a value other than 0 or 1 the result is the full vector from start to end, not a unit vector
// as from Direction.
CVector CEdge::GetPointOrVector(int which) const {
    if (which == 0 || which == 1) return GetPoint(which);
    const CVector& s = m_start->m_position;
    const CVector& e = m_end->m_position;
    if (s.Equals(e)) return CVector(0, 0, 0, 1);
    return CVector::Sub(e, s);
}

// Keeps one end and moves the other: 0 or less moves the end, 1 moves the start, and larger values
// do nothing. Vertices are shared, so other edges at the moved one follow it.
void CEdge::SetVector(const CVector& v, int which) {
    if (which <= 0)
        m_end->SetPosition(CVector::Add(m_start->m_position, v));
    else if (which == 1)
        m_start->SetPosition(CVector::Sub(m_end->m_position, v));
}
