// Picks, selection moves and queries: the edge and vertices under the
// pointer, moving, rotating and transforming the picked part, and the point,
// distance, offset and edge-path queries of an outline.

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "geometry/CTVector.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/PickTolerance.h"

namespace {
// NearestEdge's screen prefilter widens the pick tolerance by this much.
constexpr double kEdgeBoxMargin = 2.0;
constexpr double kNoDistance = 1e300;
constexpr float kFarDistance = 1e10f;
// PointAt's answer for a parameter that lies on no edge.
constexpr double kNoPoint = 1e-10;

bool IsZero(const CVector& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

CEdge* FirstIncidentEdge(const CVertex* vertex) {
    const auto& edges = vertex->EdgeMap();
    return edges.empty() ? nullptr : edges.begin()->second;
}

using VertexById = std::map<int, CVertex*>;

// Calls visit for each vertex a selection operation acts on: every vertex in
// mode 0, the picked ones in mode 1; in other modes the picked ones when
// otherModesPick, else none.
template <typename Visit>
void ForSelection(int mode, const CMesh::VertexTable& all, const VertexById& picked, bool otherModesPick,
                  Visit visit) {
    if (mode == 0) {
        for (auto [id, vertex] : all)
            visit(vertex);
    } else if (mode == 1 || otherModesPick) {
        for (const auto& [id, vertex] : picked)
            if (vertex) visit(vertex);
    }
}
} // namespace

namespace {
// What a walk of the edges for the one nearest a point keeps: the point, its
// screen point and the nearest foot so far.
class NearestFoot {
public:
    explicit NearestFoot(const CVector& point)
        : m_point(point), m_screen(point.ToScreenPoint()), m_tolerance(PickTolerance() + kEdgeBoxMargin) {}
    // Whether the edge from screen point a to b passes near enough to be tried.
    bool Near(CPoint a, CPoint b) const {
        return !(m_screen.x < std::min(a.x, b.x) - m_tolerance || m_screen.x > std::max(a.x, b.x) + m_tolerance ||
                 m_screen.y < std::min(a.y, b.y) - m_tolerance || m_screen.y > std::max(a.y, b.y) + m_tolerance);
    }
    // Keeps the foot at curve parameter t (-1: none) when it is nearer than
    // the one kept so far.
    bool Keep(float t, const CVector& foot) {
        if (t == -1.0f) return false;
        const double d =
            (foot.x - m_point.x) * (foot.x - m_point.x) + (foot.y - m_point.y) * (foot.y - m_point.y);
        if (!(d < m_best)) return false;
        m_best = d;
        m_found = true;
        m_param = t;
        m_foot = foot;
        return true;
    }
    // The nearest foot and its parameter, when any edge was kept.
    bool Give(CVector& foot, float& param) const {
        if (m_found) {
            foot = m_foot;
            param = m_param;
        }
        return m_found;
    }

private:
    CVector m_point;
    CPoint m_screen;
    double m_tolerance;
    double m_best = kNoDistance;
    bool m_found = false;
    float m_param = 0;
    CVector m_foot;
};
} // namespace

bool CMesh::NearestEdge(const CVector& point, CVector& foot, float& param, CVector& hit) {
    std::size_t count = 0;
    if (const CVector4* points = WaitingPoints(count)) return NearestChainEdge(points, count, point, foot, param, hit);
    Settle();
    NearestFoot nearest(point);
    // Along a chain an edge starts where the one before it ended: that end's
    // screen point is taken again instead of projected twice.
    const CVertex* lastEnd = nullptr;
    CPoint lastB{};
    for (const auto& [id, edge] : m_edges) {
        if (!edge || !edge->HasEnds()) continue;
        const CPoint a = edge->GetStart() == lastEnd ? lastB : edge->GetPoint(0).ToScreenPoint();
        const CPoint b = edge->GetPoint(1).ToScreenPoint();
        lastEnd = edge->GetEnd();
        lastB = b;
        if (!nearest.Near(a, b)) continue;
        CVector f;
        if (nearest.Keep(edge->ParamAtPointChecked(point, &f), f)) {
            hit.x = edge->GetStart()->m_id;
            hit.y = edge->GetEnd()->m_id;
            hit.z = id;
        }
    }
    const bool found = nearest.Give(foot, param);
    m_selectionMode = found ? 0 : 3;
    return found;
}

bool CMesh::NearestChainEdge(const CVector4* points, std::size_t count, const CVector& point, CVector& foot,
                             float& param, CVector& hit) {
    // As above with edge i from point i to point i + 1, its id i.
    NearestFoot nearest(point);
    CPoint lastB{};
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const CVector s = points[i].Full();
        const CVector e = points[i + 1].Full();
        const CPoint a = i > 0 ? lastB : s.ToScreenPoint();
        const CPoint b = e.ToScreenPoint();
        lastB = b;
        if (!nearest.Near(a, b)) continue;
        CVector f;
        const float t = CEdge::ParamAtPointCheckedBetween(s, e, m_waitSource->param(m_waitOwner, i),
                                                          m_waitSource->param(m_waitOwner, i + 1), point, &f);
        if (nearest.Keep(t, f)) {
            hit.x = static_cast<double>(i);
            hit.y = static_cast<double>(i + 1);
            hit.z = static_cast<double>(i);
        }
    }
    const bool found = nearest.Give(foot, param);
    m_selectionMode = found ? 0 : 3;
    return found;
}

bool CMesh::PickVertex(const CVector& point, int& id) {
    Settle();
    if (m_extras) m_extras->picked.clear();
    bool found = false;
    for (const auto& [vertexId, vertex] : m_vertices) {
        if (!vertex || !CVector::IsNearOnScreen(point, vertex->m_position)) continue;
        PickedVertices().emplace(vertexId, vertex);
        id = vertexId;
        found = true;
    }
    if (found)
        m_selectionMode = 1;
    else if (m_extras)
        m_extras->picked.clear();
    return found;
}

template <typename Match> bool CMesh::PickGroup(const CVector& point, Match sameGroup) {
    bool found = false;
    for (const auto& [id, near] : m_vertices) {
        if (!near || !CVector::IsNearOnScreen(point, near->m_position)) continue;
        found = true;
        std::map<int, CVertex*>& picked = PickedVertices();
        if (picked.count(id)) continue;
        for (const auto& [otherId, other] : m_vertices)
            if (other && sameGroup(*near, *other)) picked.emplace(otherId, other);
    }
    if (found)
        m_selectionMode = 1;
    else if (m_extras)
        m_extras->picked.clear();
    return found;
}

bool CMesh::PickVertexGroup(const CVector& point) {
    Settle();
    return PickGroup(point,
                     [](const CVertex& a, const CVertex& b) { return a.m_secondParam == b.m_secondParam; });
}

bool CMesh::PickVertexParamGroup(const CVector& point) {
    Settle();
    return PickGroup(point,
                     [](const CVertex& a, const CVertex& b) { return a.CurveParam() == b.CurveParam(); });
}

bool CMesh::DragVertices(const CVector& from, const CVector& to) {
    Settle();
    const CVector d = CVector::CopyDiff(from, to);
    // A move that is not a number would only spoil the positions.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) return true;
    ForSelection(m_selectionMode, m_vertices, ExtrasOrDefault().picked, true, [&d](CVertex* vertex) {
        vertex->m_position.x += d.x;
        vertex->m_position.y += d.y;
        vertex->m_position.z += d.z;
    });
    return true;
}

void CMesh::RotateSelection(int axisKind, const CVector& from, const CVector& to, const CVector& centre) {
    Settle();
    const double angle = to.Angle(false) - from.Angle(false);
    // A turn or centre that is not a number would only spoil the positions.
    if (!std::isfinite(angle) || !std::isfinite(centre.x) || !std::isfinite(centre.y) ||
        !std::isfinite(centre.z))
        return;
    CTVector builder;
    builder.PushTransform();
    builder.IdentityTransform();
    builder.Translate(CVector::Negate(centre));
    if (axisKind == 1)
        builder.RotateX(angle);
    else if (axisKind == 2)
        builder.RotateY(angle);
    else
        builder.RotateZ(angle);
    builder.Translate(centre);
    builder.Apply();
    ForSelection(m_selectionMode, m_vertices, ExtrasOrDefault().picked, false,
                 [](CVertex* vertex) { vertex->TransformFrom(*vertex); });
    builder.PopTransform();
}

void CMesh::TransformSelection() {
    Settle();
    ForSelection(m_selectionMode, m_vertices, ExtrasOrDefault().picked, false,
                 [](CVertex* vertex) { vertex->m_position.MulTransformProjective(vertex->m_position); });
}

void CMesh::TransformVertices() {
    Settle();
    for (const auto& [id, vertex] : m_vertices)
        if (vertex) vertex->m_position.MulTransformProjective(vertex->m_position);
}

void CMesh::TransformVertices(const double (&matrix)[4][4]) {
    Settle();
    for (const auto& [id, vertex] : m_vertices)
        if (vertex) vertex->m_position.MulMatrixProjective(matrix, vertex->m_position);
}

CVector CMesh::PointAt(float param) const {
    Settle();
    if (const CVertex* vertex = VertexAtParam(param)) return vertex->m_position;
    for (const auto& [id, edge] : m_edges) {
        if (!edge || !edge->HasEnds()) continue;
        const float t0 = edge->GetStart()->CurveParam();
        float t1 = edge->GetEnd()->CurveParam();
        if (t1 == 0) t1 = 1;
        if (t0 < param && param <= t1) {
            const CVector d = CVector::Sub(edge->GetPoint(1), edge->GetPoint(0));
            const double length = (param - t0) * CVector::Length(d, false);
            return CVector::Add(edge->GetPoint(0), CVector::FromPolar(length, d.Angle(false), false));
        }
    }
    return CVector(kNoPoint, kNoPoint, 0.0, 1.0);
}

float CMesh::SignedDistanceTo(const CVector& point) const {
    Settle();
    float best = kFarDistance;
    for (const auto& [id, edge] : m_edges) {
        if (!edge || !edge->HasEnds()) continue;
        const float a = edge->DistanceTo(point);
        if (std::fabs(a) <= std::fabs(best)) best = a;
    }
    return best;
}

void CMesh::OffsetInto(float distance, CMesh& target) const {
    Settle();
    target.Settle();
    std::vector<CVertex*> sources;
    std::vector<CVertex*> targets;
    for (auto s = m_vertices.begin(), t = target.m_vertices.begin();
         s != m_vertices.end() && t != target.m_vertices.end(); ++s, ++t)
        if (s->second && t->second) {
            sources.push_back(s->second);
            targets.push_back(t->second);
        }
    const std::size_t n = sources.size();
    if (n == 0) return;
    // The step that joins turned-over neighbours looks two vertices back: an
    // open outline has nothing before its first vertex, a closed one wraps.
    const CVertex* first = sources.front();
    const bool closed = !first->Predecessors().empty() && !first->Successors().empty();
    bool flip = false;
    CVector previous;
    for (std::size_t i = 0; i < n; ++i) {
        const CVector offset = sources[i]->OffsetPoint(distance);
        targets[i]->SetPosition(offset);
        if (i > 0 && sources[i - 1]->m_position.Equals(sources[i]->m_position))
            targets[i]->SetPosition(previous);
        if (i > 0 && flip && (i >= 2 || closed)) {
            CVertex* twoBack = targets[(i + n - 2) % n];
            CVertex* oneBack = targets[i - 1];
            CEdge* here = FirstIncidentEdge(targets[i]);
            CEdge* there = FirstIncidentEdge(twoBack);
            CVector x;
            if (here && there && here->HasEnds() && there->HasEnds() && here->CrossLine(*there, &x)) {
                twoBack->SetPosition(x);
                oneBack->SetPosition(x);
                flip = false;
            }
        }
        const CEdge* targetEdge = FirstIncidentEdge(targets[i]);
        const CEdge* sourceEdge = FirstIncidentEdge(sources[i]);
        if (targetEdge && sourceEdge && targetEdge->HasEnds() && sourceEdge->HasEnds()) {
            const CVector sourceDirection = sourceEdge->Direction();
            // A zero-length source edge has no direction to turn over.
            if (!IsZero(sourceDirection) && targetEdge->Direction().Equals(CVector::Negate(sourceDirection)))
                flip = true;
        }
        previous = offset;
    }
}

std::vector<CEdge*>& CMesh::EdgePathBetween(std::vector<CEdge*>& path, CVertex* from, CVertex* to) const {
    Settle();
    path.clear();
    if (!from || !to) return path;
    auto firstEdgeOut = [](const CVertex* vertex,
                           const std::unordered_set<const CVertex*>* visited) -> CEdge* {
        for (const auto& [id, edge] : vertex->EdgeMap())
            if (edge && edge->HasEnds() && edge->GetStart() == vertex &&
                !(visited && visited->count(edge->GetEnd())))
                return edge;
        return nullptr;
    };
    CEdge* edge = firstEdgeOut(from, nullptr);
    if (!edge) return path;
    path.push_back(edge);
    const CVertex* at = edge->Other(from);
    // Our own visit marks: a second search on the same mesh starts clean.
    std::unordered_set<const CVertex*> visited;
    while (at != to) {
        edge = firstEdgeOut(at, &visited);
        if (!edge) {
            path.clear();
            return path;
        }
        at = edge->GetEnd();
        visited.insert(at);
        path.push_back(edge);
    }
    return path;
}
