// The mesh as chains of directed edges: the closed-outline test, gap closing,
// chain removal and the operations built on them. Every walk along a chain is
// a loop: outlines of a million vertices must not exhaust the stack.

#include <climits>
#include <cmath>
#include <vector>

#include "geometry/CAABB.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/MeshParamIndex.h"

namespace {
// Chain gaps at least this far apart stay open.
constexpr float kNoGap = 1000000.0f;

float WorkPlaneDistance(const CVector& a, const CVector& b) {
    return static_cast<float>(CVector::Length(CVector::Sub(a, b), false));
}
} // namespace

// --- CVertex walks ---

CVertex* CVertex::FirstSuccessor() const {
    for (const auto& [id, edge] : m_edges)
        if (edge && edge->GetStart() == this) return edge->GetEnd();
    return nullptr;
}

// The counters live on the target, not on the vertices passed, so the caller sets m_walkCount and
// m_walkLimit there before each walk. For a triangle 0, 1, 2 with target 0 and limit 2, reaching 1
// and 2 raises the count to 2, and the step back to 0 finds 2 == 2 and returns true.
bool CVertex::WalkCloses(CVertex* target) {
    if (!target) return false;
    for (CVertex* vertex = this;;) {
        CVertex* next = vertex->FirstSuccessor();
        if (!next) return false;
        // Coming back early is not enough: a loop of 3 vertices in a mesh of 5 returns with count
        // 2 against limit 4 and gives false.
        if (next == target) return target->m_walkCount == target->m_walkLimit;
        target->m_walkCount += 1;
        // A chain that runs into a loop not containing the target would be walked forever; the
        // limit ends it.
        if (target->m_walkCount > target->m_walkLimit) return false;
        vertex = next;
    }
}

// Removes the edges reachable forwards from this vertex, branches included, and does not go on
// past stop. With edges 0 to 1, 1 to 2 and 2 to 3 and stop at vertex 2, the first two edges go and
// the third stays. This vertex can itself be destroyed on the way, so the walk uses the local mesh
// pointer and ids, not members of this.
void CVertex::DeleteChain(CVertex* stop) {
    if (this == stop) return;
    CMesh* mesh = m_mesh;
    if (!mesh || mesh->GetVertex(m_id) != this) return;
    // Depth first, as the chain is followed edge by edge: each frame is a
    // vertex (by id: removals destroy vertices) and the smallest outgoing edge
    // id it has still to look at.
    struct Frame {
        int vertexId;
        // Wider than an edge id, so that one past INT_MAX still fits; such a frame has no edge
        // left to look at and is popped.
        long long nextEdgeId;
    };
    std::vector<Frame> frames{{m_id, INT_MIN}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        // Looked up anew on each turn, because the vertex may have gone with an edge removed since
        // the frame was pushed; a null result just pops the frame.
        CVertex* vertex = frame.nextEdgeId <= INT_MAX ? mesh->GetVertex(frame.vertexId) : nullptr;
        CEdge* edge = nullptr;
        if (vertex) {
            for (auto it = vertex->m_edges.lower_bound(static_cast<int>(frame.nextEdgeId));
                 it != vertex->m_edges.end(); ++it)
                if (it->second && it->second->GetStart() == vertex) {
                    edge = it->second;
                    break;
                }
        }
        if (!edge) {
            frames.pop_back();
            continue;
        }
        frame.nextEdgeId = static_cast<long long>(edge->GetId()) + 1;
        CVertex* end = edge->GetEnd();
        // Unlinked before the count below is taken, so that EdgeCount() tells what the end keeps
        // without this edge.
        end->UnlinkEdge(edge);
        // Removing the edge also removes an end left without edges; the walk
        // goes on only from an end that stays.
        const bool endStays = end->EdgeCount() > 0 && end != stop;
        const int endId = end->m_id;
        mesh->RemoveEdge(edge->GetId());
        if (endStays) frames.push_back({endId, INT_MIN});
    }
}

// --- CMesh ---

bool CMesh::IsSingleLoop() {
    Settle();
    CVertex* first = nullptr;
    for (const auto& [id, vertex] : m_vertices)
        if (vertex) {
            first = vertex;
            break;
        }
    if (!first) return false;
    first->m_walkCount = 0;
    // A loop through n vertices reaches n - 1 others before it returns to the first. The limit is
    // taken from the vertex counter, not from the size of the table.
    first->m_walkLimit = m_vertexCount - 1;
    return first->WalkCloses(first);
}

bool CMesh::CloseGaps() {
    Settle();
    std::vector<CVertex*> starts;
    std::vector<CVertex*> ends;
    for (const auto& [id, vertex] : m_vertices) {
        // Only vertices with a single edge are chain ends; loose vertices and those inside a chain
        // are passed over.
        if (!vertex || vertex->EdgeCount() != 1) continue;
        if (vertex->Successors().size() == 1)
            starts.push_back(vertex);
        else if (vertex->Predecessors().size() == 1)
            ends.push_back(vertex);
    }
    std::vector<bool> taken(starts.size(), false);
    // Greedy in id order: an end takes the nearest start still free, even if a later end lies
    // closer to it. With ends at x = 0 and x = 4 and one start at x = 3, the first end gets it at
    // distance 3.
    for (CVertex* end : ends) {
        float best = kNoGap;
        std::size_t chosen = starts.size();
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (taken[i]) continue;
            const float d = WorkPlaneDistance(end->m_position, starts[i]->m_position);
            // The neighbour test keeps a chain of one edge from being closed onto itself by a
            // second edge running back. At equal distances the start with the smaller id wins.
            if (d < best && !end->IsNeighbour(starts[i])) {
                best = d;
                chosen = i;
            }
        }
        if (chosen == starts.size()) continue;
        taken[chosen] = true;
        new CEdge(end, starts[chosen]);
    }
    return IsSingleLoop();
}

void CMesh::CutAfter(const CVector& point) {
    Settle();
    CVertex* vertex = SplitAt(point);
    if (!vertex) return;
    // The counter is read after the split. If the split raised it from 5 to 6, the stop is vertex
    // 4, the last one of an outline numbered 0 to 4.
    vertex->DeleteChain(GetVertex(m_vertexCount - 2));
}

void CMesh::CutBefore(const CVector& point) {
    Settle();
    CVertex* vertex = SplitAt(point);
    if (!vertex) return;
    // The walk begins at vertex 0, so the part removed is what leads from there to the split.
    if (CVertex* first = GetVertex(0)) first->DeleteChain(vertex);
}

float CMesh::ParamAt(const CVector& point) const {
    Settle();
    // Splitting changes the mesh, so it is done on a deep copy, at the cost of copying the outline
    // on each call. The vertex belongs to the copy and is read before that goes. A point SplitAt
    // refuses for being too near an edge's ends gives -1 as well.
    CMesh copy(*this);
    const CVertex* vertex = copy.SplitAt(point);
    return vertex ? vertex->CurveParam() : -1.0f;
}

void CMesh::RemoveLooseVertices() {
    Settle();
    for (auto it = m_vertices.begin(); it != m_vertices.end();) {
        // RemoveVertex destroys the entry, so the loop continues from the position it returns.
        if (it->second && it->second->EdgeCount() == 0)
            it = RemoveVertex(it->first);
        else
            ++it;
    }
}

CEdge* CMesh::ConnectNear(const std::vector<CVector>& points) {
    Settle();
    if (points.size() < 2) return nullptr;
    CVertex* a = nullptr;
    CVertex* b = nullptr;
    // The search does not stop at a match: with several vertices near a point, the one with the
    // largest id is used.
    for (const auto& [id, vertex] : m_vertices) {
        if (!vertex) continue;
        if (CVector::IsNearOnScreen(points[0], vertex->m_position)) a = vertex;
        if (CVector::IsNearOnScreen(points[1], vertex->m_position)) b = vertex;
    }
    // Both points on one vertex would join it to itself.
    if (!a || !b || a == b) return nullptr;
    // The direction follows the chain at a: where an edge already arrives, the new one leaves, and
    // where one only leaves, the new one arrives.
    if (a->Predecessors().size() == 1) return new CEdge(a, b);
    if (a->Successors().size() == 1) return new CEdge(b, a);
    return nullptr;
}

void CMesh::ExtendTo(const CMesh& other) {
    Settle();
    other.Settle();
    ExtendEnds(&other, nullptr, nullptr);
}

void CMesh::ExtendToSegment(const CVector& a, const CVector& b) {
    Settle();
    ExtendEnds(nullptr, &a, &b);
}

void CMesh::ExtendEnds(const CMesh* other, const CVector* a, const CVector* b) {
    const int n = m_edgeCount;
    // The meeting of the last edge asked for, while no end has moved since: a
    // single edge is both the first and the last one.
    int askedEdge = -2;
    int end = -1;
    int key = -1;
    CVector crossing;
    // The end to move (0 start, 1 end) of the first and of the last edge.
    for (const auto& [edgeId, movedEnd] : {std::pair{0, 0}, std::pair{n - 1, 1}}) {
        CEdge* edge = GetEdge(edgeId);
        if (!edge || !edge->GetStart() || !edge->GetEnd()) continue;
        // The initial -2 matches neither 0 nor n - 1, which is at least -1, so the first edge
        // found is always asked for.
        if (edgeId != askedEdge) {
            end = -1;
            key = -1;
            crossing = CVector();
            if (other != nullptr)
                NearestIntersection(edgeId, end, *other, crossing, key);
            else
                NearestIntersectionWithSegment(edgeId, end, *a, *b, crossing, key);
            askedEdge = edgeId;
        }
        // One query reports a crossing for one end only, so it counts just in the pass that moves
        // that end.
        if (key == -1 || end != movedEnd) continue;
        const CVector start = edge->GetPoint(0);
        const CVector finish = edge->GetPoint(1);
        const CVector& anchor = movedEnd == 0 ? finish : start;
        // Edges are only lengthened. For an edge from (0, 0) to (10, 0) whose end 1 is to move, a
        // crossing at (12, 0) is taken, as 12 > 10, while one at (8, 0) leaves the edge alone.
        if (CVector::Length(CVector::Sub(crossing, anchor), false) >
            CVector::Length(CVector::Sub(start, finish), false)) {
            edge->GetVertex(movedEnd)->SetPosition(crossing);
            askedEdge = -2; // the edge has changed
        }
    }
}

bool CMesh::EdgeMidpointInsideConvex(const CEdge& edge, bool crossing) const {
    Settle();
    // An outline without edges contains nothing.
    if (m_edges.empty()) return false;
    const CVector mid = CVector::Add(edge.GetPoint(0), edge.GetPoint(1)).Divide(2);
    for (const auto& [id, side] : m_edges) {
        if (!side || !side->GetStart() || !side->GetEnd()) continue;
        const CVector s = CVector::Sub(side->GetPoint(1), side->GetPoint(0));
        const CVector b = CVector::Sub(mid, side->GetPoint(0));
        // The sides must run so that the interior gives z <= 0. For a side from (0, 0) to (10, 0),
        // a midpoint (5, 3) gives 30 and is outside, (5, -3) gives -30 and passes; a midpoint on
        // the side itself passes too.
        if (s.Cross(b).z > 0) return false;
        // Answers at the first side crossed, without testing the midpoint against the sides after
        // it.
        if (crossing && edge.Crosses(*side, nullptr)) return true;
    }
    return true;
}

CVertex* CMesh::VertexAtParam(float param) const {
    Settle();
    constexpr std::size_t kScannedVertices = 16;
    // A NaN equals no parameter, so it takes the scan, which returns null, and never becomes a key
    // of the index.
    if (m_vertices.size() <= kScannedVertices || std::isnan(param)) {
        for (const auto& [id, vertex] : m_vertices)
            if (vertex && vertex->CurveParam() == param) return vertex;
        return nullptr;
    }
    const std::uint64_t epoch = CVertex::CurveParamEpoch();
    // Both stamps must match: the table stamp covers vertices added or removed, the epoch covers
    // parameters changed in place. The index holds plain vertex pointers, so a stale one could
    // hand out a destroyed vertex.
    if (!m_paramIndex || m_paramIndex->tableStamp != m_vertices.Stamp() || m_paramIndex->paramEpoch != epoch) {
        if (!m_paramIndex) m_paramIndex = std::make_unique<MeshParamIndex>();
        auto& byParam = m_paramIndex->firstByParam;
        byParam.clear();
        byParam.reserve(m_vertices.size());
        // try_emplace keeps the first entry, so ascending ids give the same answer as the scan:
        // with parameter 1 at ids 7 and 9, vertex 7 is found.
        for (const auto& [id, vertex] : m_vertices)
            if (vertex && !std::isnan(vertex->CurveParam())) byParam.try_emplace(vertex->CurveParam(), vertex);
        m_paramIndex->tableStamp = m_vertices.Stamp();
        m_paramIndex->paramEpoch = epoch;
    }
    const auto it = m_paramIndex->firstByParam.find(param);
    return it != m_paramIndex->firstByParam.end() ? it->second : nullptr;
}

float CMesh::FirstPickedParam() const {
    Settle();
    const std::map<int, CVertex*>& picked = ExtrasOrDefault().picked;
    if (picked.empty() || !picked.begin()->second) return -1.0f;
    return picked.begin()->second->CurveParam();
}

void CMesh::SetTextureCoords(const CAABB& box) {
    Settle();
    // The pair is a copy, but its pointer is the mesh's own vertex, so the coordinates are written
    // in place.
    for (auto [id, vertex] : m_vertices) {
        if (!vertex) continue;
        const CVector r = box.ToUnit(vertex->m_position);
        vertex->m_texU = static_cast<float>(r.x);
        vertex->m_texV = static_cast<float>(r.y);
    }
}

std::unique_ptr<CMesh> CMesh::MergedCopy(CMesh& other) const {
    Settle();
    auto copy = std::make_unique<CMesh>();
    copy->Assign(*this);
    // This mesh stays as it is; the other one is split at the crossings, which is why it is not
    // const.
    copy->MergeOutline(other);
    return copy;
}

std::unique_ptr<CMesh> CMesh::ClippedCopy(CMesh& other, bool keepInside) const {
    Settle();
    auto copy = std::make_unique<CMesh>();
    copy->Assign(*this);
    copy->ClipOutline(other, keepInside);
    return copy;
}
