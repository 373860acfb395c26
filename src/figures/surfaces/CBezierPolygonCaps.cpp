// The "Polygon" caps: the ring that closes an end of a tessellated surface
// is triangulated by ear clipping, and the triangles join the ring's own
// vertices; no vertex is added.

#include "figures/curves/CBezier.h"

#include "geometry/CPolygon.h"
#include "geometry/ViewState.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The ring's vertices from the first id on, U + 1 of them; empty when the
// mesh lacks one or a position is not finite.
std::vector<CVertex*> RingVertices(const CMesh& mesh, std::int64_t first, std::int64_t U) {
    std::vector<CVertex*> ring;
    if (first < 0 || first + U > INT32_MAX) return ring;
    for (std::int64_t i = 0; i <= U; ++i) {
        CVertex* vertex = mesh.GetVertex(static_cast<int>(first + i));
        const CVector p = vertex != nullptr ? vertex->GetPosition() : CVector();
        if (vertex == nullptr || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return {};
        ring.push_back(vertex);
    }
    return ring;
}

// Twice the signed area of the ring in the work plane's first two coordinates.
double SignedArea(const std::vector<CVertex*>& ring) {
    double sum = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CVector a = ring[i]->GetPosition(), b = ring[(i + 1) % n]->GetPosition();
        const CVector pa = WorkPlaneMap(a.x, a.y, a.z), pb = WorkPlaneMap(b.x, b.y, b.z);
        sum += pa.x * pb.y - pb.x * pa.y;
    }
    return sum;
}

// Triangles over the ring's vertices, counter-clockwise in the work plane.
void CapRing(std::vector<CVertex*> ring) {
    // The closing repeat of the first point is the polygon's own closure.
    if (ring.size() > 1 && ring.back()->GetPosition().Equals(ring.front()->GetPosition())) ring.pop_back();
    if (ring.size() < 3) return;
    if (SignedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    std::vector<CVector> points;
    points.reserve(ring.size() + 1);
    for (CVertex* vertex : ring)
        points.push_back(vertex->GetPosition());
    points.push_back(points.front());
    const CPolygon polygon(points);
    CPolygon out;
    // A ring that cannot be reduced keeps the triangles found before the failing scan.
    polygon.Triangulate(out);
    const std::vector<CVector> corners = out.GetPoints();
    const int count = std::min(out.GetCount(), static_cast<int>(corners.size()));
    for (int k = 0; k + 2 < count; k += 3) {
        CVertex* v[3] = {nullptr, nullptr, nullptr};
        for (int c = 0; c < 3; ++c) {
            const double spare = corners[static_cast<std::size_t>(k + c)].spare;
            if (!(spare >= 0) || spare >= static_cast<double>(ring.size())) break;
            v[c] = ring[static_cast<std::size_t>(spare)];
        }
        if (v[0] != nullptr && v[1] != nullptr && v[2] != nullptr && v[0] != v[1] && v[1] != v[2] && v[0] != v[2])
            CTriangle::FromVertices(v[0], v[1], v[2]);
    }
}

} // namespace

void CBezier::BuildPolygonCaps(bool bottom, bool top) {
    Refresh();
    const std::int64_t U = uSampleCount, V = vSampleCount, W = wSampleCount;
    if (U >= 1 && V >= 0 && W >= 0) {
        CMesh& mesh = GetMesh();
        if (top) CapRing(RingVertices(mesh, 0, U));
        if (bottom) CapRing(RingVertices(mesh, (U + 1) * (V + (V + 1) * W), U));
    }
    Refresh();
}
