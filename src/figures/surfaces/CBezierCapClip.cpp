// The cap clipping: candidate triangles of a grid cap are kept when they lie
// inside the figure's outline (the cap's ring), dropped when no corner is
// inside, and cut along each outline segment that crosses them. Each cut
// makes its own vertices; pieces are neither merged nor triangulated again.

#include "figures/curves/CBezier.h"

#include "figures/base/OutlineInsideTest.h"
#include "figures/surfaces/SurfaceCaps.h"
#include "geometry/CRay.h"
#include "geometry/ViewState.h"
#include "mesh/CEdge.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"

#include <algorithm>
#include <cmath>

namespace {

// The ring prepared once while a cap's candidates are clipped.
const OutlineInsideTest* g_ring = nullptr;

bool Outside(const CFigure& figure, const CVector& p) {
    return g_ring != nullptr ? g_ring->IsOutside(p) : figure.IsOutsideOutline(p);
}

CVector Centroid(const CVector& a, const CVector& b, const CVector& c) {
    return CVector((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0, 1.0);
}

// (b - a) x (p - a), on plain doubles.
struct Cross {
    double x, y, z;
    // Each component within 1e-6 of 0, as CVector::Equals against the origin.
    bool IsZero() const { return std::fabs(x) < 1e-6 && std::fabs(y) < 1e-6 && std::fabs(z) < 1e-6; }
    double Dot(const Cross& o) const { return x * o.x + y * o.y + z * o.z; }
};
Cross CrossOf(const CVector& a, const CVector& b, const CVector& p) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double ex = p.x - a.x, ey = p.y - a.y, ez = p.z - a.z;
    return {dy * ez - dz * ey, dz * ex - dx * ez, dx * ey - dy * ex};
}

double Distance(const CVector& a, const CVector& b) {
    return CVector::Length3(CVector::Sub(a, b));
}

// The crossing of the outline segment (a, b) with the edge (p, q), both bounded.
bool Crossing(const CVector& a, const CVector& b, const CVector& p, const CVector& q, CVector& x) {
    return CRay::MeetSegments(a, b, p, q, x);
}

} // namespace

namespace {

// A vertex at x on the edge from pa toward pb: parameters and normal at the
// weight |pa - x| / |pa - pb|, the normal not renormalised.
CVertex* VertexOnEdge(CMesh& mesh, const CVector& x, const CVertex& pa, const CVertex& pb) {
    const double length = Distance(pa.GetPosition(), pb.GetPosition());
    const float t = length > 0 ? static_cast<float>(Distance(pa.GetPosition(), x) / length) : 0.0f;
    const float u = (1.0f - t) * pa.CurveParam() + t * pb.CurveParam();
    const float v = (1.0f - t) * pa.m_secondParam + t * pb.m_secondParam;
    const CVector na = pa.GetNormal(), nb = pb.GetNormal();
    auto* vertex = new CVertex(x, u, v, -1);
    vertex->SetNormal(CVector((1.0f - t) * na.x + t * nb.x, (1.0f - t) * na.y + t * nb.y,
                              (1.0f - t) * na.z + t * nb.z, 1.0));
    mesh.AddVertex(vertex);
    return vertex;
}

} // namespace

int CBezier::ClipCapTriangles(const std::vector<CapCandidate>& candidates) {
    const OutlineInsideTest ring(OutlineList(), m_outline2);
    struct RingScope {
        explicit RingScope(const OutlineInsideTest* r) { g_ring = r; }
        ~RingScope() { g_ring = nullptr; }
    } scope(&ring);
    // The candidates lie where BuildCaps lays the cap out, in the ring's own
    // mapped coordinates: the ring and every point tested are read there as
    // they are.
    struct Segment {
        CVector a, b;
    };
    std::vector<Segment> segments;
    const std::size_t count = std::min(OutlineList().size(), m_outline2.size());
    segments.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        segments.push_back({OutlineList()[i], m_outline2[i]});

    for (const CapCandidate& candidate : candidates) {
        const CapCorner& c0 = candidate.corners[0];
        const CapCorner& c1 = candidate.corners[1];
        const CapCorner& c2 = candidate.corners[2];
        if (c0.vertex == nullptr || c1.vertex == nullptr || c2.vertex == nullptr) continue;
        const int inside = int{c0.inside} + int{c1.inside} + int{c2.inside};
        if (inside == 0) continue;
        const CVector p0 = c0.vertex->GetPosition(), p1 = c1.vertex->GetPosition(),
                      p2 = c2.vertex->GetPosition();
        if (inside == 3) {
            if (!Outside(*this, Centroid(p0, p1, p2))) {
                const auto& e = candidate.edges;
                if (e[0] != nullptr && e[1] != nullptr && e[2] != nullptr)
                    CTriangle::FromEdges(e[0], e[1], e[2]);
                else
                    CTriangle::FromVertices(c0.vertex, c1.vertex, c2.vertex);
            }
            continue;
        }
        for (const Segment& s : segments) {
            const Cross x0 = CrossOf(s.a, s.b, p0), x1 = CrossOf(s.a, s.b, p1), x2 = CrossOf(s.a, s.b, p2);
            if (x1.IsZero())
                SplitCapAtVertex(s.a, s.b, c1, c2, c0);
            else if (x2.IsZero())
                SplitCapAtVertex(s.a, s.b, c2, c1, c0);
            else if (x0.IsZero())
                SplitCapAtVertex(s.a, s.b, c0, c2, c1);
            else if (x0.Dot(x1) < 0)
                SplitCapAcross(s.a, s.b, c0, c1, c2);
            else if (x0.Dot(x2) < 0)
                SplitCapAcross(s.a, s.b, c2, c0, c1);
            else if (x1.Dot(x2) < 0)
                SplitCapAcross(s.a, s.b, c1, c2, c0);
        }
    }
    return 0;
}

bool CBezier::SplitCapAtVertex(const CVector& a, const CVector& b, const CapCorner& w, const CapCorner& w1,
                               const CapCorner& w2) {
    const CVector pw = w.vertex->GetPosition(), p1 = w1.vertex->GetPosition(), p2 = w2.vertex->GetPosition();
    CVector x;
    if (!Crossing(a, b, p1, p2, x)) return false;
    if (!w.inside) return false;
    CMesh& mesh = GetMesh();
    // Both new vertices lie on the edge from w1 toward w2.
    for (const CapCorner* kept : {&w1, &w2}) {
        if (!kept->inside) continue;
        if (Outside(*this, Centroid(pw, x, kept->vertex->GetPosition()))) continue;
        CVertex* at = VertexOnEdge(mesh, x, *w1.vertex, *w2.vertex);
        CTriangle::FromVertices(w.vertex, at, kept->vertex);
    }
    return true;
}

void CBezier::SplitCapAcross(const CVector& a, const CVector& b, const CapCorner& q0, const CapCorner& q1,
                             const CapCorner& q2) {
    const CVector p0 = q0.vertex->GetPosition(), p1 = q1.vertex->GetPosition(), p2 = q2.vertex->GetPosition();
    CVector q, r;
    if (!Crossing(a, b, p0, p1, q)) return;
    // The second crossing and the edges the two new vertices lie on.
    const bool rOnQ1Q2 = q0.inside == q2.inside;
    if (!Crossing(a, b, rOnQ1Q2 ? p1 : p0, p2, r)) return;
    CMesh& mesh = GetMesh();
    CVertex* vq = q0.inside || q2.inside ? VertexOnEdge(mesh, q, *q0.vertex, *q1.vertex)
                                         : VertexOnEdge(mesh, q, *q1.vertex, *q0.vertex);
    CVertex* vr = rOnQ1Q2 ? VertexOnEdge(mesh, r, *q1.vertex, *q2.vertex)
                          : VertexOnEdge(mesh, r, *q0.vertex, *q2.vertex);
    // Each piece with the points its inside test reads.
    auto piece = [&](CVertex* x, CVertex* y, CVertex* z, const CVector& t0, const CVector& t1,
                     const CVector& t2) {
        if (!Outside(*this, Centroid(t0, t1, t2))) CTriangle::FromVertices(x, y, z);
    };
    if (q0.inside && q2.inside) {
        piece(vq, vr, q0.vertex, r, q, p0);
        piece(vr, q2.vertex, q0.vertex, r, p2, p0);
    } else if (q0.inside) {
        piece(vq, vr, q0.vertex, r, q, p0);
    } else if (q2.inside) {
        piece(vq, q1.vertex, q2.vertex, p1, q, p2);
        piece(vq, q2.vertex, vr, r, q, p2);
    } else {
        piece(vq, q1.vertex, vr, r, q, p1);
    }
}
