// The split of a B-spline curve at a parameter: u is inserted as a knot
// until its multiplicity is the degree (Boehm's insertion in de Boor's
// triangle), and both halves are read off the refined control polygon.
// The points are blended in homogeneous form (x w, y w, z w, w), so rational
// curves and points off the plane z = 0 split exactly.

#include <cmath>

#include "figures/base/CInter.h"
#include "geometry/finite.h"
#include "figures/curves/CBezier.h"

namespace {

struct Homogeneous {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

Homogeneous Lift(const CVector& p) {
    // A weight that cannot weigh counts as 1, as the curve readers take it.
    const double w = std::isfinite(p.w) && p.w > 0.0 ? p.w : 1.0;
    return {p.x * w, p.y * w, p.z * w, w};
}

CVector Project(const Homogeneous& h) {
    return CVector(h.x / h.w, h.y / h.w, h.z / h.w, h.w);
}

Homogeneous Blend(const Homogeneous& a, const Homogeneous& b, double alpha) {
    return {(1.0 - alpha) * a.x + alpha * b.x, (1.0 - alpha) * a.y + alpha * b.y, (1.0 - alpha) * a.z + alpha * b.z,
            (1.0 - alpha) * a.w + alpha * b.w};
}

} // namespace

std::vector<std::unique_ptr<CBezier>> CInter::SplitCurveAt(double u, int p, const std::vector<double>& U,
                                                           const std::vector<CVector>& P) {
    std::vector<std::unique_ptr<CBezier>> halves;
    const int count = static_cast<int>(P.size());
    if (!std::isfinite(u) || p < 1 || count <= p) return halves;
    const int n = count - 1;
    const int m = n + p + 1;
    if (U.size() < static_cast<std::size_t>(m) + 1) return halves;
    for (int i = 0; i <= m; ++i)
        if (!std::isfinite(U[static_cast<std::size_t>(i)]) || (i > 0 && U[i] < U[i - 1])) return halves;
    for (const CVector& point : P)
        if (!IsFinitePoint(point)) return halves;
    if (u < U[0] || u > U[static_cast<std::size_t>(m)]) return halves;

    // The span that holds u (for a knot value, the index of its last copy)
    // and the multiplicity of u.
    int k = -1;
    int s = 0;
    for (int i = 0; i <= m; ++i) {
        if (U[i] == u) {
            ++s;
            k = i;
        } else if (i < m && U[i] < u && u < U[i + 1]) {
            k = i;
            s = 0;
        }
    }
    const int r = p - s;
    if (k < 0 || r <= 0 || k - p < 0 || k - s > n) return halves;

    // De Boor's triangle over the p + 1 points k - p .. k, one level at a
    // time in place (highest index first), keeping each level's two ends.
    std::vector<Homogeneous> Q(static_cast<std::size_t>(p) + 1);
    for (int j = k - p; j <= k; ++j)
        Q[static_cast<std::size_t>(j - (k - p))] = Lift(P[static_cast<std::size_t>(j)]);
    std::vector<Homogeneous> low(static_cast<std::size_t>(r) + 1);  // Q[k - p + l] of level l
    std::vector<Homogeneous> high(static_cast<std::size_t>(r) + 1); // Q[k - s] of level l
    for (int l = 1; l <= r; ++l) {
        for (int j = k - s; j >= k - p + l; --j) {
            const double alpha = (u - U[j]) / (U[j + p - l + 1] - U[j]);
            Homogeneous& here = Q[static_cast<std::size_t>(j - (k - p))];
            here = Blend(Q[static_cast<std::size_t>(j - 1 - (k - p))], here, alpha);
        }
        low[static_cast<std::size_t>(l)] = Q[static_cast<std::size_t>(l)];
        high[static_cast<std::size_t>(l)] = Q[static_cast<std::size_t>(k - s - (k - p))];
    }

    std::vector<CVector> first;
    first.reserve(static_cast<std::size_t>(k - s + 1));
    for (int j = 0; j <= k - p; ++j)
        first.push_back(Project(Lift(P[static_cast<std::size_t>(j)])));
    for (int l = 1; l <= r; ++l)
        first.push_back(Project(low[static_cast<std::size_t>(l)]));
    std::vector<CVector> second;
    second.reserve(static_cast<std::size_t>(n - k + p + 1));
    for (int l = r; l >= 1; --l)
        second.push_back(Project(high[static_cast<std::size_t>(l)]));
    for (int j = k - s; j <= n; ++j)
        second.push_back(Project(Lift(P[static_cast<std::size_t>(j)])));

    std::vector<double> firstKnots(U.begin(), U.begin() + (k - s + 1));
    firstKnots.insert(firstKnots.end(), static_cast<std::size_t>(p) + 1, u);
    std::vector<double> secondKnots(static_cast<std::size_t>(p) + 1, u);
    secondKnots.insert(secondKnots.end(), U.begin() + (k + 1), U.begin() + (m + 1));

    // New curves with their degree, knots and control points; nothing is
    // built yet (a long curve's build costs far more than its split).
    for (auto* part : {&first, &second}) {
        auto half = std::make_unique<CBezier>();
        half->uDegree = p;
        half->uControlCount = static_cast<int>(part->size());
        half->uKnots = part == &first ? std::move(firstKnots) : std::move(secondKnots);
        half->controlPoints = std::move(*part);
        halves.push_back(std::move(half));
    }
    return halves;
}
