#include "geometry/splines/BSpline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// The Cox-de Boor triangle N[j][k] for one parameter: j the basis index, k
// the degree. Rows from the first unset degree-0 row on are zero at every
// degree, and so is every column at or beyond the number of knots (no term
// reaches that far into U), so neither is stored.
class BasisTable {
public:
    // q: table degree; L: the number of degree-0 rows that are set.
    BasisTable(int q, double t, const std::vector<double>& U, int n, long long L) {
        const long long size = static_cast<long long>(U.size());
        const long long K = static_cast<long long>(q) + n + 1;
        if (q < 0 || n < 0 || L <= 0 || size < 2) return;
        rows_ = static_cast<int>(std::min(L, K));
        cols_ = static_cast<int>(std::min<long long>(q, size - 1)) + 1;
        const std::size_t cells = static_cast<std::size_t>(rows_ + 1) * cols_;
        if (cells > kInline) {
            heap_.assign(cells, 0.0);
            N_ = heap_.data();
        } else {
            std::fill(inline_, inline_ + cells, 0.0);
        }

        // Degree 0: the start rule, the end rule, then the half-open span.
        // lo..hi bounds the rows that may be non-zero at the current degree.
        const bool endRule = size > K;
        int lo = rows_, hi = -1;
        for (int j = 0; j < rows_; ++j) {
            if ((t == U[0] && j == q) || (endRule && t == U[static_cast<std::size_t>(K)] && j == n) ||
                (U[static_cast<std::size_t>(j)] <= t && t < U[static_cast<std::size_t>(j) + 1])) {
                at(j, 0) = 1.0;
                lo = std::min(lo, j);
                hi = j;
            }
        }
        // Row j of degree k reads rows j and j + 1 of degree k - 1, so the
        // non-zero rows spread by one downward per degree; the others stay 0.
        for (int k = 1; k < cols_ && lo <= hi; ++k) {
            lo = std::max(lo - 1, 0);
            hi = static_cast<int>(std::min<long long>({hi, K - k - 1, rows_ - 1}));
            for (int j = lo; j <= hi; ++j) {
                const std::size_t jj = static_cast<std::size_t>(j);
                // A term over a zero factor is skipped rather than multiplied:
                // a far or NaN t would otherwise turn 0 into NaN.
                double v = 0.0;
                if (at(j, k - 1) != 0.0 && j + k < size && U[jj + k] != U[jj])
                    v = (t - U[jj]) / (U[jj + k] - U[jj]) * at(j, k - 1);
                if (at(j + 1, k - 1) != 0.0 && j + k + 1 < size && U[jj + k + 1] != U[jj + 1])
                    v += (U[jj + k + 1] - t) / (U[jj + k + 1] - U[jj + 1]) * at(j + 1, k - 1);
                at(j, k) = v;
            }
        }
    }

    double Get(long long row, long long col) const {
        if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return 0.0;
        return N_[static_cast<std::size_t>(row) * cols_ + static_cast<std::size_t>(col)];
    }

    BasisTable(const BasisTable&) = delete;
    BasisTable& operator=(const BasisTable&) = delete;

private:
    double& at(int row, int col) { return N_[static_cast<std::size_t>(row) * cols_ + col]; }

    // A curve of a few spans at a low degree (every circle and arc) fits
    // the table on the stack; longer ones take the heap.
    static constexpr std::size_t kInline = 96;
    int rows_ = 0;
    int cols_ = 0;
    double inline_[kInline];
    std::vector<double> heap_;
    double* N_ = inline_;
};

long long KnotCount(const std::vector<double>& U) {
    return static_cast<long long>(U.size());
}

// The degree-0 rows that BSplineBasis sets: up to K, fewer on a short vector.
long long BasisRows(int p, const std::vector<double>& U, int n) {
    return std::min(static_cast<long long>(p) + n + 1, KnotCount(U) - 1);
}

// The table that the derivatives read: degree p, all K rows, so U must hold
// K + 1 knots (else nothing is set and every entry reads 0).
long long EntryRows(int q, const std::vector<double>& U, int n) {
    const long long K = static_cast<long long>(q) + n + 1;
    return KnotCount(U) >= K + 1 ? K : 0;
}

// p / (U[hi] - U[lo]), or 0 for a span of length zero or indices outside U.
bool KnotSpan(const std::vector<double>& U, long long lo, long long hi, double& span) {
    if (lo < 0 || hi >= KnotCount(U) || U[static_cast<std::size_t>(hi)] == U[static_cast<std::size_t>(lo)])
        return false;
    span = U[static_cast<std::size_t>(hi)] - U[static_cast<std::size_t>(lo)];
    return true;
}

// dN(i,p)/dt from column p - 1 of the degree-p table.
double DerivativeFromTable(const BasisTable& T, int p, const std::vector<double>& U, long long i) {
    double left = 0.0, right = 0.0, span = 0.0;
    if (KnotSpan(U, i, i + p, span)) left = p / span * T.Get(i, p - 1);
    if (KnotSpan(U, i + 1, i + p + 1, span)) right = -(p / span) * T.Get(i + 1, p - 1);
    return right + left;
}

// Grows v to at least size entries filled with fill; never shrinks it.
template <class T> void GrowTo(std::vector<T>& v, long long size, const T& fill) {
    if (size > static_cast<long long>(v.size())) v.resize(static_cast<std::size_t>(size), fill);
}

} // namespace

double BSplineBasis(int p, double t, const std::vector<double>& U, int i, int n) {
    if (p < 0 || n < 0 || i < 0 || i > n) return 0.0;
    return BasisTable(p, t, U, n, BasisRows(p, U, n)).Get(i, p);
}

double BSplineBasisEntry(int q, int col, double t, const std::vector<double>& U, int row, int n) {
    if (q < 0 || n < 0 || col > q) return 0.0;
    return BasisTable(q, t, U, n, EntryRows(q, U, n)).Get(row, col);
}

double BSplineBasisDerivative(int p, double t, const std::vector<double>& U, int i, int n) {
    if (p < 1 || n < 0 || i < 0) return 0.0;
    return DerivativeFromTable(BasisTable(p, t, U, n, EntryRows(p, U, n)), p, U, i);
}

double BSplineBasisSecondDerivative(int p, double t, const std::vector<double>& U, int i, int n) {
    if (p < 2 || n < 0 || i < 0) return 0.0;
    // Both first derivatives of degree p - 1 read the same table.
    const BasisTable T(p - 1, t, U, n, EntryRows(p - 1, U, n));
    double left = 0.0, right = 0.0, span = 0.0;
    if (KnotSpan(U, i, static_cast<long long>(i) + p, span))
        left = p / span * DerivativeFromTable(T, p - 1, U, i);
    if (KnotSpan(U, static_cast<long long>(i) + 1, static_cast<long long>(i) + p + 1, span))
        right = -(p / span) * DerivativeFromTable(T, p - 1, U, static_cast<long long>(i) + 1);
    return right + left;
}

void BSplineBasisAll(int p, double t, const std::vector<double>& U, int n, std::vector<double>& values,
                     std::vector<double>* derivatives) {
    values.clear();
    if (derivatives) derivatives->clear();
    if (p < 0 || n < 0) return;
    const std::size_t count = static_cast<std::size_t>(n) + 1;
    const long long rows = BasisRows(p, U, n);
    const BasisTable T(p, t, U, n, rows);
    values.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = T.Get(static_cast<long long>(i), p);
    if (!derivatives) return;
    derivatives->assign(count, 0.0);
    // With K + 1 knots the basis table is the derivatives' table; with fewer
    // every derivative is 0.
    if (p < 1 || EntryRows(p, U, n) != rows) return;
    for (std::size_t i = 0; i < count; ++i)
        (*derivatives)[i] = DerivativeFromTable(T, p, U, static_cast<long long>(i));
}

void FillUniform(double a, double b, int count, std::vector<double>& out) {
    GrowTo(out, std::max(count, 1), 0.0);
    out[0] = a;
    if (count < 2) return;
    const double step = (b - a) / (count - 1);
    for (int i = 1; i < count; ++i)
        out[static_cast<std::size_t>(i)] = i * step + a;
}

int SamplesThroughEqualSpans(int count, double a, double b, std::span<const double> U) {
    if (count < 2 || !(a < b) || !std::isfinite(b - a)) return count;
    std::vector<double> inner;
    for (double k : U)
        if (k > a && k < b && (inner.empty() || k != inner.back())) inner.push_back(k);
    if (inner.empty() || !std::is_sorted(inner.begin(), inner.end())) return count;
    const long long spans = static_cast<long long>(inner.size()) + 1;
    const double tolerance = 1e-12 * (b - a);
    for (std::size_t j = 0; j < inner.size(); ++j)
        if (!(std::fabs(inner[j] - (a + (b - a) * static_cast<double>(j + 1) / static_cast<double>(spans))) <=
              tolerance))
            return count;
    const long long segments = (static_cast<long long>(count) - 1 + spans - 1) / spans * spans;
    return segments + 1 > std::numeric_limits<int>::max() ? count : static_cast<int>(segments + 1);
}

void FillUniformInside(double a, double b, int count, std::vector<double>& out) {
    if (count < 0) return;
    GrowTo(out, static_cast<long long>(count) + 1, 0.0);
    for (int i = 0; i <= count; ++i)
        out[static_cast<std::size_t>(i)] = count >= 1 ? a + ((b - a) * i) / count : a;
    if (count > 0) out[static_cast<std::size_t>(count)] = b - (b - a) * 1e-9;
}

void MakeClampedKnots(int n, int p, std::vector<double>& U, double a, double b) {
    if (n < 0 || p < 0) return;
    const long long M = static_cast<long long>(n) + p + 1;
    GrowTo(U, M + 1, 0.0);
    if (p > n) {
        for (long long j = 0; j <= M; ++j)
            U[static_cast<std::size_t>(j)] = j < p ? a : b;
        return;
    }
    for (int j = 0; j <= p; ++j)
        U[static_cast<std::size_t>(j)] = a;
    const int steps = n - p + 1;
    for (int j = 1; j <= steps; ++j)
        U[static_cast<std::size_t>(p) + j] = (b - a) * j / steps + a;
    for (long long j = static_cast<long long>(n) + 2; j <= M; ++j)
        U[static_cast<std::size_t>(j)] = b;
}

void MakePiecewiseBezierKnots(double a, int count, int p, std::vector<double>& U) {
    // p < 1 would never leave the group loop.
    if (p < 1 || count < 0) return;
    const long long M = static_cast<long long>(count) + p + 1;
    GrowTo(U, M, 0.0);
    for (int j = 0; j <= p; ++j)
        U[static_cast<std::size_t>(j)] = a;
    for (long long s = static_cast<long long>(p) + 1; s < count; s += p)
        for (long long j = s; j < s + p; ++j)
            U[static_cast<std::size_t>(j)] = static_cast<double>(s) / static_cast<double>(M);
    for (long long j = count; j < M; ++j)
        U[static_cast<std::size_t>(j)] = 1.0;
}

void MakeAveragedKnots(int n, int p, const std::vector<double>& t, std::vector<double>& U) {
    if (n < 0 || p < 1) return;
    if (n > p && t.size() < static_cast<std::size_t>(n)) return; // the last average reads t[n - 1]
    const long long M = static_cast<long long>(n) + p + 1;
    GrowTo(U, M + 1, 0.0);
    for (int j = 0; j <= p; ++j)
        U[static_cast<std::size_t>(j)] = 0.0;
    for (int j = 1; j <= n - p; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + p; ++i)
            sum += t[static_cast<std::size_t>(i)];
        U[static_cast<std::size_t>(p + j)] = sum / p;
    }
    for (long long j = static_cast<long long>(n) + 1; j <= M; ++j)
        U[static_cast<std::size_t>(j)] = 1.0;
}

std::vector<double> MakeIndexKnots(double a, int c, int p) {
    if (c < 0 || p < 0) return {};
    const long long last = static_cast<long long>(c) + p + 1;
    std::vector<double> U(static_cast<std::size_t>(last) + 1, 0.0);
    for (int i = 0; i <= p; ++i)
        U[static_cast<std::size_t>(i)] = a;
    for (int i = p + 1; i <= c; ++i)
        U[static_cast<std::size_t>(i)] = static_cast<double>(i) / static_cast<double>(last);
    for (long long i = static_cast<long long>(c) + 1; i <= last; ++i)
        U[static_cast<std::size_t>(i)] = 1.0;
    return U;
}

void InsertKnotValue(double t, int r, int p, std::vector<double>& U, int n) {
    if (r < 1 || p < 0 || n < 0) return;
    const long long K = static_cast<long long>(n) + p + 1;
    if (KnotCount(U) < K + 2) return; // the search reads U[K + 1]
    for (long long k = 0; k <= K; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        if ((U[kk] <= t && t < U[kk + 1]) || U[kk] == t) {
            U.insert(U.begin() + static_cast<std::ptrdiff_t>(kk) + 1, static_cast<std::size_t>(r), t);
            return;
        }
    }
}

void InsertKnotRepeated(double t, int r, int p, std::vector<double>& U, std::vector<CVector>& P, int n) {
    if (r < 1 || p < 0 || n < 0) return;
    const long long K = static_cast<long long>(n) + p + 1;
    if (KnotCount(U) < K + 1 || static_cast<long long>(P.size()) < static_cast<long long>(n) + 1) return;

    // The span k of t and its multiplicity s among U[0..n + p].
    long long k = -1, s = 0;
    for (long long j = 0; j < K; ++j) {
        const std::size_t jj = static_cast<std::size_t>(j);
        if (k < 0 && U[jj] <= t && t < U[jj + 1]) k = j;
        if (U[jj] == t) ++s;
    }
    // The cut needs p points before the span and may not pass the last point.
    if (k < p || r + s > p + 1 || k - s > n) return;
    const long long lo = std::max(k - p, 0LL), hi = std::max(k - s, 0LL);

    // Row 0 holds the homogeneous points; row j is the j-th cut, defined for
    // indices lo + j..hi.
    struct H {
        double x, y, z, w;
    };
    const std::size_t width = static_cast<std::size_t>(n) + 1;
    std::vector<H> R(width * (static_cast<std::size_t>(r) + 1));
    auto cell = [&](long long j, long long i) -> H& {
        return R[static_cast<std::size_t>(j) * width + static_cast<std::size_t>(i)];
    };
    for (long long i = lo; i <= hi; ++i) {
        const CVector& q = P[static_cast<std::size_t>(i)];
        cell(0, i) = {q.x * q.w, q.y * q.w, q.z * q.w, q.w};
    }
    for (long long j = 1; j <= r; ++j) {
        for (long long i = lo + j; i <= hi; ++i) {
            double alpha = 0.0, span = 0.0;
            if (KnotSpan(U, i, i + p - j + 1, span)) alpha = (t - U[static_cast<std::size_t>(i)]) / span;
            const H& a = cell(j - 1, i - 1);
            const H& b = cell(j - 1, i);
            cell(j, i) = {(1 - alpha) * a.x + alpha * b.x, (1 - alpha) * a.y + alpha * b.y,
                          (1 - alpha) * a.z + alpha * b.z, (1 - alpha) * a.w + alpha * b.w};
        }
    }

    auto point = [](const H& h) {
        // A point of weight 0 stays in homogeneous form rather than dividing by 0.
        if (h.w == 0.0) return CVector(h.x, h.y, h.z, 0.0);
        return CVector(h.x / h.w, h.y / h.w, h.z / h.w, h.w);
    };
    std::vector<CVector> Q(static_cast<std::size_t>(n + r) + 1);
    for (long long i = 0; i <= lo; ++i)
        Q[static_cast<std::size_t>(i)] = P[static_cast<std::size_t>(i)];
    for (long long j = 1; j <= r; ++j) {
        if (lo + j > hi) continue; // a cut to full multiplicity leaves its last row empty
        Q[static_cast<std::size_t>(lo + j)] = point(cell(j, lo + j));
        Q[static_cast<std::size_t>(hi + r - j)] = point(cell(j, hi));
    }
    for (long long i = lo + r + 1; i < hi; ++i)
        Q[static_cast<std::size_t>(i)] = point(cell(r, i));
    for (long long i = hi; i <= n; ++i)
        Q[static_cast<std::size_t>(i + r)] = P[static_cast<std::size_t>(i)];

    Q.insert(Q.end(), P.begin() + static_cast<std::ptrdiff_t>(width), P.end());
    P = std::move(Q);
    U.insert(U.begin() + static_cast<std::ptrdiff_t>(k) + 1, static_cast<std::size_t>(r), t);
}
