#include "geometry/splines/BSplineEvaluation.h"

#include "geometry/splines/BSpline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

// The origin as a fresh point, whatever the projection (the default CVector
// follows the perspective near plane).
CVector Origin() {
    return CVector(0.0, 0.0, 0.0, 1.0);
}

// True when every count is at least 1 and points holds their product.
bool Holds(const std::vector<CVector>& points, std::initializer_list<long long> counts) {
    unsigned long long need = 1;
    for (long long c : counts) {
        if (c < 1) return false;
        need *= static_cast<unsigned long long>(c);
        if (need > points.size()) return false;
    }
    return true;
}

// Weight of a control point in a rational sum; 1 for every point once the
// weighted sum has come out 0.
double Weight(const CVector& P, bool weighted) {
    return weighted ? P.w : 1.0;
}

struct Sum4 {
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
};

// The rational tensor-product point: sum of B * w * P over sum of B * w with
// B = (Nu[i] * Nv[j]) * Nw[k] over the grid from its first point. Nw = {1}
// gives the surface, Nv = Nw = {1} one row.
CVector TensorPoint(const std::vector<double>& Nu, const std::vector<double>& Nv,
                    const std::vector<double>& Nw, const CVector* grid) {
    const std::size_t cu = Nu.size(), cv = Nv.size(), cw = Nw.size();
    for (bool weighted : {true, false}) {
        Sum4 s;
        for (std::size_t k = 0; k < cw; ++k)
            for (std::size_t j = 0; j < cv; ++j)
                for (std::size_t i = 0; i < cu; ++i) {
                    if (Nu[i] == 0.0 || Nv[j] == 0.0 || Nw[k] == 0.0) continue; // adds nothing
                    const CVector& P = grid[i + cu * (j + cv * k)];
                    const double bw = Nu[i] * Nv[j] * Nw[k] * Weight(P, weighted);
                    s.x += bw * P.x;
                    s.y += bw * P.y;
                    s.z += bw * P.z;
                    s.w += bw;
                }
        if (s.w != 0.0) return CVector(s.x / s.w, s.y / s.w, s.z / s.w, 1.0);
    }
    return Origin();
}

// The rational curve point from the basis values N of the control points
// first to first + size - 1 (the others' values 0): sum of N * w * P over
// sum of N * w, with every weight 1 when that sum is 0.
CVector NurbsSum(const double* N, int first, int size, const std::vector<CVector>& P) {
    for (bool weighted : {true, false}) {
        double W = 0.0;
        for (int i = 0; i < size; ++i)
            if (N[i] != 0.0) W += N[i] * Weight(P[static_cast<std::size_t>(first + i)], weighted);
        if (W == 0.0) continue;
        Sum4 r;
        for (int j = 0; j < size; ++j) {
            const CVector& Pj = P[static_cast<std::size_t>(first + j)];
            const double Nj = N[j], wj = Weight(Pj, weighted);
            if (Nj == 0.0) continue; // adds nothing
            r.x += Nj * Pj.x * wj / W;
            r.y += Nj * Pj.y * wj / W;
            r.z += Nj * Pj.z * wj / W;
            r.w += Nj * wj / W;
        }
        return CVector(r.x / r.w, r.y / r.w, r.z / r.w, r.w);
    }
    return Origin();
}

// The non-rational curve point from the same values; w = 1.
CVector BSplineSum(const double* N, int first, int size, const std::vector<CVector>& P) {
    CVector r = Origin();
    for (int i = 0; i < size; ++i) {
        const double Ni = N[i];
        if (Ni == 0.0) continue; // adds nothing
        const CVector& Pi = P[static_cast<std::size_t>(first + i)];
        r.x += Ni * Pi.x;
        r.y += Ni * Pi.y;
        r.z += Ni * Pi.z;
    }
    return r;
}

} // namespace

CVector EvaluateNurbsPoint(int p, const std::vector<CVector>& P, int count, double t,
                           const std::vector<double>& U) {
    if (p < 0 || !Holds(P, {count})) return Origin();
    // The basis values, refilled each time (kept: curves evaluate point after point).
    thread_local std::vector<double> N;
    BSplineBasisAll(p, t, U, count - 1, N);
    return NurbsSum(N.data(), 0, count, P);
}

CVector EvaluateBSplinePoint(int p, const std::vector<CVector>& P, int count, double t,
                             const std::vector<double>& U) {
    if (p < 0 || !Holds(P, {count})) return Origin();
    std::vector<double> N;
    BSplineBasisAll(p, t, U, count - 1, N);
    return BSplineSum(N.data(), 0, count, P);
}

namespace {
bool SameBits(std::span<const double> a, std::span<const double> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}
} // namespace

bool CurveBasisRows::Matches(int p, int count, const std::vector<double>& U, std::span<const double> params) const {
    return p == p_ && count == count_ && SameBits(U, knots_) && SameBits(params, params_);
}

void CurveBasisRows::Make(int p, int count, const std::vector<double>& U, std::span<const double> params) {
    p_ = p;
    count_ = count;
    knots_ = U;
    params_.assign(params.begin(), params.end());
    rows_.assign(params.size(), Row{});
    values_.clear();
    if (p < 0 || count < 1) return;
    std::vector<double> N;
    for (std::size_t j = 0; j < params.size(); ++j) {
        BSplineBasisAll(p, params[j], U, count - 1, N);
        // The sums skip zeros: those before the first and after the last non-zero value add nothing.
        int first = 0, last = count - 1;
        while (first <= last && N[static_cast<std::size_t>(first)] == 0.0)
            ++first;
        while (last >= first && N[static_cast<std::size_t>(last)] == 0.0)
            --last;
        Row& row = rows_[j];
        row.offset = values_.size();
        row.first = first;
        row.size = last - first + 1;
        values_.insert(values_.end(), N.begin() + first, N.begin() + last + 1);
    }
}

CVector CurveBasisRows::Point(std::size_t row, const std::vector<CVector>& P, bool rational) const {
    if (p_ < 0 || row >= rows_.size() || !Holds(P, {count_})) return Origin();
    const Row& r = rows_[row];
    const double* N = values_.data() + r.offset;
    return rational ? NurbsSum(N, r.first, r.size, P) : BSplineSum(N, r.first, r.size, P);
}

CVector EvaluateNurbsSurfaceDerivative(int p, int q, const std::vector<CVector>& grid, int nu, int nv,
                                       double u, double v, const std::vector<double>& Uu,
                                       const std::vector<double>& Uv, bool du, bool dv) {
    if (p < 0 || q < 0 || nu < 0 || nv < 0 || !Holds(grid, {nu + 1LL, nv + 1LL})) return Origin();
    dv = dv && !du; // both set: dS/du
    std::vector<double> Nu, Nv, Du, Dv;
    BSplineBasisAll(p, u, Uu, nu, Nu, du ? &Du : nullptr);
    BSplineBasisAll(q, v, Uv, nv, Nv, dv ? &Dv : nullptr);

    // Grid points whose basis and derivative products are both 0 add nothing.
    auto active = [](const std::vector<double>& N, const std::vector<double>& D, std::size_t i) {
        return N[i] != 0.0 || (!D.empty() && D[i] != 0.0);
    };
    for (bool weighted : {true, false}) {
        Sum4 A, Ad; // Ad: the sum with the derivative basis of the direction asked for
        for (int i = 0; i <= nu; ++i)
            for (int j = 0; j <= nv; ++j) {
                if (!active(Nu, Du, static_cast<std::size_t>(i)) ||
                    !active(Nv, Dv, static_cast<std::size_t>(j)))
                    continue;
                const CVector& P = grid[static_cast<std::size_t>(i) + static_cast<std::size_t>(nu + 1) * j];
                const double wt = Weight(P, weighted);
                const double b = Nu[static_cast<std::size_t>(i)] * Nv[static_cast<std::size_t>(j)];
                A.x += b * P.x * wt;
                A.y += b * P.y * wt;
                A.z += b * P.z * wt;
                A.w += b * wt;
                if (!du && !dv) continue;
                const double d = du ? Du[static_cast<std::size_t>(i)] * Nv[static_cast<std::size_t>(j)]
                                    : Nu[static_cast<std::size_t>(i)] * Dv[static_cast<std::size_t>(j)];
                Ad.x += d * P.x * wt;
                Ad.y += d * P.y * wt;
                Ad.z += d * P.z * wt;
                Ad.w += d * wt;
            }
        const double W = A.w;
        if (W == 0.0) continue;
        if (!du && !dv) return CVector(A.x / W, A.y / W, A.z / W, W);
        const double W2 = W * W;
        return CVector((W * Ad.x - Ad.w * A.x) / W2, (W * Ad.y - Ad.w * A.y) / W2,
                       (W * Ad.z - Ad.w * A.z) / W2, 1.0);
    }
    return Origin();
}

CVector EvaluateDeBoorPoint(double t, int p, const std::vector<double>& U, const std::vector<CVector>& P,
                            int n) {
    if (p < 0 || n < 0) return Origin();
    const long long m = static_cast<long long>(n) + p + 1;
    const long long knots = static_cast<long long>(U.size());
    long long k = -1, s = 0;
    for (long long j = 0; j <= m && j < knots; ++j) {
        const double Uj = U[static_cast<std::size_t>(j)];
        if (j + 1 < knots && Uj < t && t < U[static_cast<std::size_t>(j) + 1]) {
            k = j;
            s = 0;
        } else if (Uj == t) {
            ++s;
            k = j;
        }
    }
    // With t of multiplicity p (h = 0) nothing needs cutting: the curve
    // passes through P[k - p] there.
    const long long h = p - s;
    if (h < 0 || k - p < 0) return Origin();
    // The cut reads P[k - p..k - s] and knots up to U[k - s + p].
    if (k - s > n || k - s >= static_cast<long long>(P.size()) || k - s + p >= knots) return Origin();

    // d[i - (k - p)] holds column r of row i; rows are updated from the
    // bottom so that entry (i - 1, r - 1) is still in place.
    struct XY {
        double x, y;
    };
    std::vector<XY> d;
    for (long long i = k - p; i <= k - s; ++i)
        d.push_back({P[static_cast<std::size_t>(i)].x, P[static_cast<std::size_t>(i)].y});
    const long long base = k - p;
    for (long long r = 1; r <= h; ++r)
        for (long long i = k - s; i >= k - p + r; --i) {
            const double Ui = U[static_cast<std::size_t>(i)];
            const double span = U[static_cast<std::size_t>(i + p - r + 1)] - Ui;
            const double alpha = span == 0.0 ? 0.0 : (t - Ui) / span;
            XY& cur = d[static_cast<std::size_t>(i - base)];
            const XY& prev = d[static_cast<std::size_t>(i - 1 - base)];
            cur = {(1 - alpha) * prev.x + alpha * cur.x, (1 - alpha) * prev.y + alpha * cur.y};
        }
    const XY& r = d[static_cast<std::size_t>(k - s - base)];
    return CVector(r.x, r.y, 0.0, 1.0);
}

CVector EvaluateNurbsSurfacePoint(int pu, int pv, const std::vector<CVector>& grid, int nu, int nv, double u,
                                  double v, const std::vector<double>& knotsU,
                                  const std::vector<double>& knotsV) {
    if (pu < 0 || pv < 0 || nu < 0 || nv < 0 || !Holds(grid, {nu + 1LL, nv + 1LL})) return Origin();
    std::vector<double> Nu, Nv;
    BSplineBasisAll(pu, u, knotsU, nu, Nu);
    BSplineBasisAll(pv, v, knotsV, nv, Nv);
    return TensorPoint(Nu, Nv, {1.0}, grid.data());
}

CVector EvaluateNurbsVolumePoint(int pu, int pv, int pw, const std::vector<CVector>& grid, int nu, int nv,
                                 int nw, double u, double v, double w, const std::vector<double>& knotsU,
                                 const std::vector<double>& knotsV, const std::vector<double>& knotsW) {
    if (pu < 0 || pv < 0 || pw < 0 || nu < 0 || nv < 0 || nw < 0 ||
        !Holds(grid, {nu + 1LL, nv + 1LL, nw + 1LL}))
        return Origin();
    std::vector<double> Nu, Nv, Nw;
    BSplineBasisAll(pu, u, knotsU, nu, Nu);
    BSplineBasisAll(pv, v, knotsV, nv, Nv);
    BSplineBasisAll(pw, w, knotsW, nw, Nw);
    return TensorPoint(Nu, Nv, Nw, grid.data());
}

CVector EvaluateNurbsSquarePatchPoint(int p, const std::vector<CVector>& grid, int n, double u, double v,
                                      const std::vector<double>& knots) {
    if (p < 0 || n < 0 || !Holds(grid, {n + 1LL, n + 1LL})) return Origin();
    const std::size_t c = static_cast<std::size_t>(n) + 1;
    std::vector<double> Nu, Nv;
    BSplineBasisAll(p, u, knots, n, Nu);
    BSplineBasisAll(p, v, knots, n, Nv);

    // Each row's rational point at u.
    std::vector<CVector> rows(c, Origin());
    const std::vector<double> one{1.0};
    for (std::size_t j = 0; j < c; ++j)
        rows[j] = TensorPoint(Nu, one, one, grid.data() + c * j);
    // The rows combined with the plain basis at v.
    double S = 0.0;
    for (double b : Nv)
        S += b;
    if (S == 0.0) return Origin();
    Sum4 r;
    for (std::size_t j = 0; j < c; ++j) {
        r.x += Nv[j] * rows[j].x / S;
        r.y += Nv[j] * rows[j].y / S;
        r.z += Nv[j] * rows[j].z / S;
        r.w += Nv[j] / S;
    }
    return CVector(r.x, r.y, r.z, r.w);
}
