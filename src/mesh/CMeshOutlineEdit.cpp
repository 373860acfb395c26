// Outline editing: splitting the edge under a point and the trim, break,
// node deletion, merge and clip operations built on it, the inside tests, and
// the intersection of two outlines through the polygon clipper.

#include <clipper.hpp>

#include <cmath>
#include <map>
#include <vector>

#include "geometry/OutlineToolkit.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/message_box.h"

namespace {
// A split closer than this to an end of the edge is refused (drawing units).
constexpr double kSplitEndDistance = 0.5;
// Crossings closer than this to a listed one are the same crossing.
constexpr float kSameCrossing = 1.0f;

bool IsFinite(const CVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool HasEnds(const CEdge* edge) {
    return edge && edge->HasEnds();
}

// Appends the crossing unless a listed point lies closer than 1. Edges with
// an end that is not a number seem to cross everything at a point that is not
// a number either; that is no crossing.
void AddCrossing(std::vector<CVector>& points, const CVector& crossing) {
    if (!IsFinite(crossing)) return;
    for (const CVector& p : points)
        if (static_cast<float>(CVector::Length(CVector::Sub(p, crossing), false)) < kSameCrossing) return;
    points.push_back(crossing);
}

CVector Midpoint(const CEdge& edge) {
    return CVector::Add(edge.GetPoint(0), edge.GetPoint(1)).Divide(2);
}

// The vertices in id order on the clipper's grid (rounded as every outline
// handed to the clipper is). A coordinate beyond the grid lands just outside
// the clipper's range, so that the clipper refuses it.
ClipperLib::Path ToClipperPath(const CMesh& mesh) {
    ClipperLib::Path path;
    for (const auto& [id, vertex] : mesh.VertexMap()) {
        if (!vertex) continue;
        const GridPoint p = ToClipperPoint(vertex->m_position.x, vertex->m_position.y);
        path.emplace_back(p.x, p.y);
    }
    return path;
}
} // namespace

float CEdge::ParamAtPointChecked(const CVector& point, CVector* foot) const {
    // A point or an end that is not a number has no screen point (only the
    // off-screen marker), so nothing lies under it.
    if (!IsFinite(point) || !IsFinite(GetPoint(0)) || !IsFinite(GetPoint(1))) return -1.0f;
    CVector f;
    const float t = ParamAtPoint(point, &f);
    if (!std::isfinite(t)) return -1.0f;
    if (foot && t != -1.0f) *foot = f;
    return t;
}

CVertex* CMesh::SplitAt(const CVector& point) {
    for (const auto& [id, edge] : m_edges) {
        if (!HasEnds(edge)) continue;
        CVector foot;
        const float t = edge->ParamAtPointChecked(point, &foot);
        if (t == -1.0f) continue;
        if (CVector::Length(CVector::Sub(foot, edge->GetPoint(0)), false) < kSplitEndDistance ||
            CVector::Length(CVector::Sub(foot, edge->GetPoint(1)), false) < kSplitEndDistance)
            return nullptr;
        CVertex* vertex = edge->SplitAt(t);
        RemoveEdge(id);
        return vertex;
    }
    return nullptr;
}

void CMesh::CutAtIntersections(std::vector<CVector>& points, CMesh& cutting, bool keepInside,
                               bool intersect) {
    if (&cutting == this) return;
    for (const auto& [cutId, cut] : cutting.m_edges) {
        if (!HasEnds(cut)) continue;
        for (const auto& [id, edge] : m_edges) {
            CVector crossing;
            if (HasEnds(edge) && edge->Crosses(*cut, &crossing)) AddCrossing(points, crossing);
        }
    }
    for (const CVector& p : points) {
        SplitAt(p);
        cutting.SplitAt(p);
    }
    // Each edge's fate depends only on its own ends and the cutting outline,
    // so the edges to remove are chosen first and removed after.
    std::vector<int> removed;
    for (const auto& [id, edge] : m_edges) {
        if (!HasEnds(edge)) continue;
        const bool remove = keepInside ? !cutting.EdgeMidpointInside(*edge)
                                       : cutting.EdgeMidpointInsideConvex(*edge, intersect);
        if (remove) removed.push_back(id);
    }
    for (int id : removed)
        RemoveEdge(id);
}

void CMesh::TrimAt(const CVector& pick, CMesh& cutting) {
    const CVector p = pick;
    CEdge* picked = nullptr;
    for (const auto& [id, edge] : m_edges)
        if (HasEnds(edge) && edge->ParamAtPointChecked(p, nullptr) != -1.0f) picked = edge;
    if (!picked) return;
    std::vector<CVector> points;
    for (const auto& [cutId, cut] : cutting.m_edges) {
        CVector crossing;
        if (HasEnds(cut) && picked->Crosses(*cut, &crossing)) AddCrossing(points, crossing);
    }
    for (const CVector& point : points) {
        SplitAt(point);
        cutting.SplitAt(point);
    }
    for (const auto& [id, edge] : m_edges) {
        if (HasEnds(edge) && edge->ParamAtPointChecked(p, nullptr) != -1.0f) {
            RemoveEdge(id);
            return;
        }
    }
    ShowMessageBox("Trim Delete Egde Problem", kMessageBoxOk);
}

void CMesh::BreakBetween(const CVector& first, const CVector& second) {
    CVertex* a = SplitAt(first);
    CVertex* b = SplitAt(second);
    if (!a || !b) return;
    if (b->m_curveParam > a->m_curveParam)
        a->DeleteChain(b);
    else
        b->DeleteChain(a);
}

void CMesh::MoveEdgeToId(CEdge* edge, int id) {
    CVertex* start = edge->GetStart();
    CVertex* end = edge->GetEnd();
    start->UnlinkEdge(edge);
    end->UnlinkEdge(edge);
    m_edges.Erase(edge->GetId());
    edge->SetId(id);
    m_edges.Insert(id, edge);
    start->LinkEdge(edge);
    end->LinkEdge(edge);
}

void CMesh::DeletePickedVertices() {
    if (m_selectionMode != 1) return;
    std::vector<int> ids;
    for (const auto& [id, vertex] : m_picked)
        ids.push_back(id);
    for (int id : ids) {
        CVertex* vertex = GetVertex(id);
        if (!vertex) continue;
        if (m_vertexCount <= 2) break;
        const std::vector<CVertex*> predecessors = vertex->Predecessors();
        const std::vector<CVertex*> successors = vertex->Successors();
        const CEdge* incoming = nullptr;
        for (const CEdge* edge : vertex->IncidentEdges())
            if (edge && edge->GetEnd() == vertex) incoming = edge;
        if (predecessors.size() == 1 && successors.size() == 1 && predecessors[0] != successors[0] &&
            incoming) {
            const int incomingId = incoming->GetId();
            auto* joined = new CEdge(predecessors[0], successors[0]);
            RemoveVertex(id);
            // The joining edge takes the id of the edge that led into the node.
            if (!GetEdge(incomingId)) MoveEdgeToId(joined, incomingId);
        } else {
            RemoveVertex(id);
        }
    }
    m_picked.clear();
}

void CMesh::MergeOutline(CMesh& other) {
    CMesh before(*this);
    CMesh otherCopy(other);
    std::vector<CVector> points;
    CutAtIntersections(points, other, false, false);
    std::vector<CVector> copyPoints;
    otherCopy.CutAtIntersections(copyPoints, before, false, false);
    // The other outline's remaining edges join this mesh between copies of
    // their ends, so nothing here points into the working copies.
    std::map<const CVertex*, CVertex*> copied;
    auto copyOf = [&](const CVertex* vertex) {
        auto [it, inserted] = copied.emplace(vertex, nullptr);
        if (inserted) {
            auto* fresh = new CVertex(CVertex::ForMesh(this));
            fresh->CopyFrom(*vertex);
            fresh->CopySelection(*vertex);
            it->second = AddVertex(fresh, false);
        }
        return it->second;
    };
    for (const auto& [id, edge] : otherCopy.m_edges) {
        if (!HasEnds(edge)) continue;
        CVertex* start = copyOf(edge->GetStart());
        CVertex* end = copyOf(edge->GetEnd());
        new CEdge(start, end);
    }
}

void CMesh::ClipOutline(CMesh& other, bool keepInside) {
    std::vector<CVector> points;
    CutAtIntersections(points, other, keepInside, false);
}

bool CMesh::EdgeMidpointInside(const CEdge& edge) const {
    const CVector m = Midpoint(edge);
    int winding = 0;
    for (const auto& [id, side] : m_edges) {
        if (!HasEnds(side)) continue;
        const CVector& s = side->GetStart()->m_position;
        const CVector& e = side->GetEnd()->m_position;
        if (s.y <= m.y) {
            if (m.y <= e.y && CVector::SideOf(s, e, m) == -1) ++winding;
        } else if (e.y <= m.y && CVector::SideOf(s, e, m) == 1) {
            --winding;
        }
    }
    return winding != 0;
}

bool CMesh::EdgeMidpointInsideEvenOdd(const CEdge& edge) const {
    if (m_vertexCount <= 2) return false;
    const CVector m = Midpoint(edge);
    bool inside = false;
    for (const auto& [id, side] : m_edges) {
        if (!HasEnds(side)) continue;
        const CVector& s = side->GetStart()->m_position;
        const CVector& e = side->GetEnd()->m_position;
        if (((m.y >= s.y && e.y > m.y) || (m.y >= e.y && m.y < s.y)) &&
            (e.x - s.x) * (m.y - s.y) / (e.y - s.y) > m.x - s.x)
            inside = !inside;
    }
    return inside;
}

void CMesh::NearestIntersection(int edgeId, int& end, const CMesh& other, CVector& point, int& key) const {
    key = -1;
    const CEdge* edge = GetEdge(edgeId);
    if (!HasEnds(edge)) return;
    const CVector start = edge->GetPoint(0);
    const CVector finish = edge->GetPoint(1);
    float best = 0;
    // Every edge of the other mesh, in id order; among equal distances the lowest id wins.
    for (const auto& [k, crossed] : other.m_edges) {
        CVector x;
        if (!HasEnds(crossed) || !edge->CrossLine(*crossed, &x)) continue;
        const CVector along = CVector::Sub(crossed->GetPoint(1), crossed->GetPoint(0));
        if (!(along.Dot(CVector::Sub(x, crossed->GetPoint(0))) > -1e-5)) continue;
        const float toStart = static_cast<float>(CVector::Length(CVector::Sub(x, start), false));
        const float toEnd = static_cast<float>(CVector::Length(CVector::Sub(x, finish), false));
        const int nearEnd = toEnd > toStart ? 0 : 1;
        const float distance = nearEnd == 0 ? toStart : toEnd;
        if (key == -1 || distance < best) {
            best = distance;
            key = k;
            end = nearEnd;
            point = x;
        }
    }
}

std::unique_ptr<CMesh> CMesh::IntersectOutline(const CMesh& other) {
    auto result = std::make_unique<CMesh>();
    ClipperLib::Paths solution;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(ToClipperPath(*this), ClipperLib::ptSubject, true);
        clipper.AddPath(ToClipperPath(other), ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    } catch (const ClipperLib::clipperException&) {
        return result;
    }
    // Every result path becomes a chain of its own, vertices in path order;
    // no edge closes a path.
    for (const ClipperLib::Path& path : solution) {
        CVertex* previous = nullptr;
        for (const ClipperLib::IntPoint& p : path) {
            const CVector position(static_cast<double>(p.X) / kGridUnitsPerMm,
                                   static_cast<double>(p.Y) / kGridUnitsPerMm, 0.0, 1.0);
            CVertex* vertex = result->AppendVertex(new CVertex(CVertex::FromPoint(position)));
            m_bounds.Update(position);
            if (previous) result->AppendEdge(previous, vertex);
            previous = vertex;
        }
    }
    return result;
}

bool CMesh::AreNeighbours(int firstId, int secondId) const {
    const CVertex* first = GetVertex(firstId);
    const CVertex* second = GetVertex(secondId);
    return first && second && first->IsNeighbour(second);
}
