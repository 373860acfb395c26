// Bezier segment services of the curve figure: knot insertion, the degree
// raise through Bezier segments, the sample interval under a point, the mesh
// test against samples and the small operations of the offset, trim and
// render code.

#include "figures/curves/CBezier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CVertex.h"

void InsertKnot(CBezier* /*curve*/, double u, int p, std::vector<double>& K, std::vector<CVector>& P,
                int* N) {
    if (N == nullptr || p < 1 || !std::isfinite(u)) return;
    const int n = *N;
    if (n <= p || P.size() < static_cast<std::size_t>(n)) return;
    const std::size_t last =
        static_cast<std::size_t>(n) + static_cast<std::size_t>(p); // index of the last knot
    if (K.size() < last + 1) return;
    if (!(u >= K[static_cast<std::size_t>(p)] && u < K[static_cast<std::size_t>(n)])) return;

    // The span: the last k with K[k] <= u < K[k + 1].
    int k = 0;
    for (std::size_t i = 0; i < last; ++i)
        if (K[i] <= u && u < K[i + 1]) k = static_cast<int>(i);

    // The new knots: u after K[k]; a spare entry after the vector is kept in
    // its place, an exactly sized vector just grows. In place: K[k + 1 .. end)
    // moves up one, the entry after `end` - 1 given up, and the vector ends in
    // a new 0 unless the moved entries reach it.
    const std::size_t size = K.size();
    const std::size_t end = size > last + 2 ? last + 3 : last + 2; // the rewritten prefix
    K.push_back(0.0);
    std::copy_backward(K.begin() + k + 1, K.begin() + static_cast<std::ptrdiff_t>(end) - 1,
                       K.begin() + static_cast<std::ptrdiff_t>(end));
    K[static_cast<std::size_t>(k) + 1] = u;

    // Homogeneous points, cut in the span, back to ordinary form; from the
    // last point down, so that each new point reads old ones only.
    P.push_back(CVector());
    auto homogeneous = [&P](int j) {
        CVector h = P[static_cast<std::size_t>(j)];
        h.x *= h.w, h.y *= h.w, h.z *= h.w;
        return h;
    };
    for (int j = n; j >= 0; --j) {
        CVector q(0, 0, 0, 0);
        if (j <= k - p) {
            q = homogeneous(j);
        } else if (j <= k) {
            // The knots of the old vector: K[j] for j <= k, K[j + p] shifted by one.
            const double kjp =
                j + p <= k ? K[static_cast<std::size_t>(j + p)] : K[static_cast<std::size_t>(j + p) + 1];
            const double d = kjp - K[static_cast<std::size_t>(j)];
            const double a = (u - K[static_cast<std::size_t>(j)]) / d, b = 1.0 - a;
            const CVector hj = homogeneous(j), hp = homogeneous(j - 1);
            q = CVector(a * hj.x + b * hp.x, a * hj.y + b * hp.y, a * hj.z + b * hp.z, a * hj.w + b * hp.w);
        } else {
            q = homogeneous(j - 1);
        }
        if (q.w != 0.0) q.x /= q.w, q.y /= q.w, q.z /= q.w;
        P[static_cast<std::size_t>(j)].Set(q.x, q.y, q.z, q.w);
    }
    *N = n + 1;
}

void CBezier::ElevateSegment(int p, int c, const std::vector<CVector>& P) {
    if (p < 0 || c < 0) return;
    const int e = elevatedLast;
    const std::size_t need = static_cast<std::size_t>(e) + static_cast<std::size_t>(p) + 2;
    if (elevatedPoints.size() < need) elevatedPoints.resize(need);
    const auto size = static_cast<long long>(P.size());
    for (int i = 0; i <= p; ++i) {
        const long long at = static_cast<long long>(c) + i;
        if (at > 0 && at < size) {
            const double f = static_cast<double>(i) / (p + 1);
            elevatedPoints[e + i] =
                CVector::Add(CVector::Scale(P[at - 1], f), CVector::Scale(P[at], 1.0 - f));
        }
    }
    if (c < size) elevatedPoints[e] = P[c];
    if (static_cast<long long>(c) + p < size) {
        elevatedPoints[e + p + 1] = P[c + p];
        elevatedLast += p + 1;
    }
}

void CBezier::ElevateDegree() {
    const int p = uDegree;
    const int n = uControlCount;
    if (p < 1 || n < 0 || controlPolygon.size() < static_cast<std::size_t>(n) + 1 ||
        uKnots.size() < static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 2)
        return;

    // 1. The entry knots (in a buffer the thread keeps: arcs and fillets
    // raise a curve each, many in a row).
    thread_local std::vector<double> entryKnots;
    std::vector<double>& K = entryKnots;
    K.assign(uKnots.begin(), uKnots.begin() + n + p + 2);

    // 2. Every interior knot to multiplicity p: a chain of Bezier segments.
    int count = n + 1; // InsertKnot counts points
    for (int k = p; k <= p + n; ++k) {
        const auto m = std::count(K.begin(), K.begin() + n + p + 1, K[static_cast<std::size_t>(k)]);
        for (int r = static_cast<int>(m); r < p; ++r)
            InsertKnot(this, K[static_cast<std::size_t>(k)], p, uKnots, controlPolygon, &count);
    }
    const int N = count - 1;

    // 3. Each segment raised by one.
    elevatedPoints.assign(std::max<std::size_t>(50, static_cast<std::size_t>(N / p + 1) * (p + 1) + 1),
                          CVector());
    elevatedPoints[0] = controlPolygon[0];
    elevatedLast = 0;
    for (int d = 0; d + p <= N; d += p)
        ElevateSegment(p, d, controlPolygon);

    // 4. The knots with both ends repeated once more.
    const std::vector<double>& U = uKnots;
    thread_local std::vector<double> raisedKnots;
    std::vector<double>& R = raisedKnots;
    R.assign(1, U[0]);
    for (std::size_t j = 1; j <= static_cast<std::size_t>(N + p + 1) && j - 1 < U.size(); ++j)
        R.push_back(U[j - 1]);
    const double lastValue = R.back();
    R.push_back(lastValue);
    R.push_back(lastValue);

    // 5, 6. One degree more; interior values left at multiplicity p get one more.
    uDegree = p + 1;
    for (int k = p; k <= p + n; ++k) {
        const double value = K[static_cast<std::size_t>(k)];
        if (std::count(R.begin(), R.end(), value) == p) R.insert(std::find(R.begin(), R.end(), value), value);
    }

    // 7. The result.
    const std::size_t knots = static_cast<std::size_t>(elevatedLast) + static_cast<std::size_t>(p) + 3;
    uKnots.assign(knots, R.back());
    std::copy(R.begin(), R.begin() + static_cast<std::ptrdiff_t>(std::min(knots, R.size())), uKnots.begin());
    controlPolygon.assign(elevatedPoints.begin(), elevatedPoints.begin() + elevatedLast + 1);
    uControlCount = elevatedLast + 1;
}

int CBezier::FindSegmentNear(CVector point) {
    SettleMesh(); // the samples change below: the mesh of these first
    if (uSampleCount < 2 || uSampleCount > kMaxSampleCount) return -1;
    FillUniform(0.0, 1.0, uSampleCount, uParams);
    const int count = uControlCount - 1;
    CVector A = EvaluateNurbsPoint(uDegree, controlPolygon, count, uParams[0], uKnots);
    for (int i = 0; i + 1 < uSampleCount; ++i) {
        const CVector B = EvaluateNurbsPoint(uDegree, controlPolygon, count, uParams[i + 1], uKnots);
        const CVector M = CVector::Add(A, B).Divide(2.0);
        const double off = CVector::Sub(B, A).DistanceToLine(CVector::Sub(point, A), nullptr);
        if (off < 5.0 &&
            CVector::Length(CVector::Sub(M, A), false) >= CVector::Length(CVector::Sub(M, point), false))
            return i;
        A = B;
    }
    return -1;
}

bool MeshMatchesSamples(const CBezier& curve, const std::vector<CVector4>& samples) {
    const int S = curve.uSampleCount;
    for (int id : {0, S / 2, S - 1}) {
        const CVertex* v = curve.GetMesh().GetVertex(id);
        if (v == nullptr || id < 0 || static_cast<std::size_t>(id) >= samples.size()) return false;
        const CVector& p = v->GetPosition();
        if (!(std::fabs(p.x - samples[id].x) <= 1e-6) || !(std::fabs(p.y - samples[id].y) <= 1e-6))
            return false;
    }
    return true;
}

CVector Normalize2D(CVector v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.0) v.x /= length, v.y /= length;
    return v;
}

int FindDistinctNeighbour(int start, int step, int last, const std::vector<CVector>& points, int index,
                          bool closed) {
    if (points.empty() || index < 0 || static_cast<std::size_t>(index) >= points.size() || step == 0)
        return -1;
    last = std::min(last, static_cast<int>(points.size()) - 1);
    if (last < 0) return -1;
    const CVector& from = points[static_cast<std::size_t>(index)];
    auto distinct = [&](int i) { return CVector::Length(CVector::Sub(points[i], from), false) > 1e-6; };
    for (int i = start; i >= 0 && i <= last; i += step)
        if (distinct(i)) return i;
    if (!closed) return -1;
    int i = step < 0 ? last - 1 : 1;
    for (int s = 0; s <= last; ++s, i += step) {
        if (i < 0) i = last - 1;
        if (i > last) i = 1;
        if (i >= 0 && i <= last && distinct(i)) return i;
    }
    return -1;
}

void HashMixDouble(std::uint64_t& h, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
}

PointD ToPointD(const CVector& v) {
    PointD p;
    v.ToScreenXY(p.x, p.y);
    return p;
}

bool SameXYZ(const CVector& a, const CVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::vector<double> BezierChainKnots(int segments, int p) {
    std::vector<double> K(static_cast<std::size_t>(std::max(p, 0)) + 1, 0.0);
    for (int k = 1; k < segments; ++k)
        K.insert(K.end(), static_cast<std::size_t>(std::max(p, 0)), static_cast<double>(k) / segments);
    K.insert(K.end(), static_cast<std::size_t>(std::max(p, 0)) + 2, 1.0);
    return K;
}

bool IsClampedKnotVector(const std::vector<double>& K, int count, int p) {
    if (p < 1 || count <= p) return false;
    const std::size_t last = static_cast<std::size_t>(count) + static_cast<std::size_t>(p);
    if (K.size() < last + 1) return false;
    for (std::size_t i = 0; i <= last; ++i)
        if (!std::isfinite(K[i]) || (i > 0 && K[i] < K[i - 1])) return false;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(p); ++i)
        if (K[i] != K[0] || K[last - i] != K[last]) return false;
    return K[static_cast<std::size_t>(p)] < K[static_cast<std::size_t>(count)];
}

void RaiseKnotsToMultiplicity(std::vector<double>& K, std::vector<CVector>& P, int p) {
    int count = static_cast<int>(P.size());
    if (!IsClampedKnotVector(K, count, p)) return;
    std::vector<double> inner(K.begin() + p + 1, K.begin() + count);
    inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
    for (double value : inner) {
        const auto m = std::count(K.begin(), K.begin() + count + p + 1, value);
        for (auto r = m; r < p; ++r)
            InsertKnot(nullptr, value, p, K, P, &count);
    }
}
