/*
 * Finds spline control points by collocation: each matrix row holds the basis functions' values,
 * or their second derivatives, at one parameter, and the right side holds what the spline must
 * equal there. SolveInto runs the same matrix once per coordinate. The surface version reuses the
 * curve version, first along the rows and then along the columns of that result. The two parameter
 * builders stand apart and only turn points into increasing parameter values that a caller can use
 * for such a system.
 */
#include "geometry/splines/SplineInterpolation.h"

#include "geometry/CMatrix.h"
#include "geometry/splines/BSpline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

double Coordinate(const CVector& v, int c) {
    return c == 0 ? v.x : c == 1 ? v.y : v.z;
}
// The writable overload lets SolveInto store one coordinate and leave the others, including w, as
// they were.
double& Coordinate(CVector& v, int c) {
    return c == 0 ? v.x : c == 1 ? v.y : v.z;
}

// Solves M x = rhs(c) for c = x, y, z with the same (n + 1) x (n + 1) matrix
// and writes the solutions' coordinates into out[0..n], growing out with
// (0, 0, 0, 1) points.
template <class Rhs> void SolveInto(const std::vector<double>& M, int n, Rhs rhs, std::vector<CVector>& out) {
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    // Only ever grows, so a longer vector keeps its entries past n.
    if (out.size() < size) out.resize(size, CVector(0.0, 0.0, 0.0, 1.0));
    std::vector<double> b(size);
    CMatrix solver;
    for (int c = 0; c < 3; ++c) {
        for (std::size_t r = 0; r < size; ++r)
            b[r] = rhs(static_cast<int>(r), c);
        // b goes in as the right side and is read back as the solution, so it is refilled for each
        // coordinate.
        solver.SolveLinearSystem(b.data(), M.data(), n, n, 1);
        for (std::size_t k = 0; k < size; ++k)
            Coordinate(out[k], c) = b[k];
    }
}

// Writes row r of the matrix with n + 1 columns.
void SetRow(std::vector<double>& M, int n, int r, const std::vector<double>& row) {
    const std::size_t width = static_cast<std::size_t>(n) + 1;
    for (std::size_t k = 0; k < width; ++k)
        M[static_cast<std::size_t>(r) * width + k] = row[k];
}

// Entry k is the second derivative of basis function k at t, so this row times the control points
// gives the spline's second derivative there.
void SetSecondDerivativeRow(std::vector<double>& M, int n, int r, int p, double t,
                            const std::vector<double>& U) {
    std::vector<double> row(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k)
        row[static_cast<std::size_t>(k)] = BSplineBasisSecondDerivative(p, t, U, k, n);
    SetRow(M, n, r, row);
}

// Evenly spaced parameters, for point sets without length.
double Even(double a, double b, int j, int count) {
    // The product is formed in double before the division, so nothing is truncated: a = 2, b = 10,
    // j = 1, count = 4 gives 4. A count of 0 yields a.
    return count > 0 ? a + (b - a) * j / count : a;
}

} // namespace

void InterpolateCurvePoints(const std::vector<CVector>& Q, int a, int p, const std::vector<double>& U,
                            std::vector<CVector>& out) {
    // The last rows read Q[a - 1] and U[p + a].
    if (a < 1 || p < 0 || Q.size() < static_cast<std::size_t>(a) + 1 ||
        U.size() <= static_cast<std::size_t>(p) + static_cast<std::size_t>(a))
        return;
    // There are a + 3 unknowns but only a + 1 data points; the two second-derivative rows make the
    // system square. For a = 3 that is 4 data rows and 2 end rows, 6 in all.
    const int n = a + 2;
    const std::size_t width = static_cast<std::size_t>(n) + 1;
    std::vector<double> M(width * width, 0.0), row;
    SetSecondDerivativeRow(M, n, 0, p, U[static_cast<std::size_t>(p)], U);
    // Row r belongs to data point r - 1, shifted by one because row 0 is the end condition. The
    // right side below must keep the same shift. Data parameters have to differ, as two equal ones
    // would give two identical rows and a singular matrix.
    for (int r = 1; r < n; ++r) {
        BSplineBasisAll(p, U[static_cast<std::size_t>(p + r - 1)], U, n, row);
        SetRow(M, n, r, row);
    }
    SetSecondDerivativeRow(M, n, n, p, U[static_cast<std::size_t>(p + a)], U);

    SolveInto(
        M, n,
        [&](int r, int c) {
            if (r == 0) return 0.0;
            if (r <= a + 1) return Coordinate(Q[static_cast<std::size_t>(r - 1)], c);
            return Coordinate(Q[static_cast<std::size_t>(a)], c) -
                   Coordinate(Q[static_cast<std::size_t>(a - 1)], c);
        },
        out);
}

std::vector<CVector> InterpolateSurfacePoints(const std::vector<CVector>& Q, int b, int c, int p,
                                              const std::vector<double>& U) {
    std::vector<CVector> result = Q;
    // Every row and column reads U up to U[p + c] or U[p + b].
    if (b < 1 || c < 1 || p < 0 ||
        Q.size() / static_cast<std::size_t>(c + 1) < static_cast<std::size_t>(b) + 1 ||
        U.size() <= static_cast<std::size_t>(p) + static_cast<std::size_t>(std::max(b, c)))
        return result;
    const std::size_t rowsIn = static_cast<std::size_t>(b) + 1, colsIn = static_cast<std::size_t>(c) + 1;
    const std::size_t rowsOut = rowsIn + 2, colsOut = colsIn + 2;
    const CVector zero(0.0, 0.0, 0.0, 1.0);

    // Rows first: b + 1 rows of c + 3 control points.
    std::vector<std::vector<CVector>> grid(rowsIn, std::vector<CVector>(colsIn + 4, zero));
    for (std::size_t i = 0; i < rowsIn; ++i) {
        const std::vector<CVector> data(Q.begin() + static_cast<std::ptrdiff_t>(colsIn * i),
                                        Q.begin() + static_cast<std::ptrdiff_t>(colsIn * (i + 1)));
        InterpolateCurvePoints(data, c, p, U, grid[i]);
    }
    // Then each of the c + 3 columns: b + 3 control points.
    CMatrix matrix;
    // The curve routine works on one vector at a time, so the grid is turned to make each column a
    // vector. Its b + 1 entries are control points from the row pass and now serve as data points.
    matrix.TransposeControlGrid(grid, static_cast<int>(rowsIn), static_cast<int>(colsOut));
    for (std::vector<CVector>& column : grid) {
        std::vector<CVector> net(rowsIn + 4, zero);
        InterpolateCurvePoints(column, b, p, U, net);
        column = std::move(net);
    }
    // Turned back so that grid[k][l] is again row k, column l for the copy below.
    matrix.TransposeControlGrid(grid, static_cast<int>(colsOut), static_cast<int>(rowsOut));

    // For b = c = 3 the 16 input points grow to a 6 x 6 net of 36, and row 1, column 2 lands at
    // index 8.
    if (result.size() < rowsOut * colsOut) result.resize(rowsOut * colsOut, zero);
    for (std::size_t k = 0; k < rowsOut; ++k)
        for (std::size_t l = 0; l < colsOut; ++l) {
            const CVector& v = grid[k][l];
            result[colsOut * k + l] = CVector(v.x, v.y, v.z, 1.0);
        }
    return result;
}

void InterpolateBSpline(const std::vector<CVector>& Q, int count, int p, const std::vector<double>& U,
                        const std::vector<double>& T, std::vector<CVector>& out) {
    if (count < 0 || p < 0 || Q.size() < static_cast<std::size_t>(count) + 1 ||
        T.size() < static_cast<std::size_t>(p) + static_cast<std::size_t>(count) + 1)
        return;
    // As many data points as control points, so the matrix is square without end conditions.
    const std::size_t width = static_cast<std::size_t>(count) + 1;
    std::vector<double> M(width * width), row;
    for (int r = 0; r <= count; ++r) {
        BSplineBasisAll(p, T[static_cast<std::size_t>(p + r)], U, count, row);
        SetRow(M, count, r, row);
    }
    SolveInto(
        M, count, [&](int r, int c) { return Coordinate(Q[static_cast<std::size_t>(r)], c); }, out);
}

std::vector<double> AxisSumParams(double a, double b, const std::vector<CVector>& points, int count) {
    if (count < 0 || points.size() < static_cast<std::size_t>(count) + 1) return {};
    const std::size_t size = static_cast<std::size_t>(count) + 1;
    std::vector<double> Sx(size, 0.0), Sy(size, 0.0);
    // Both sums never decrease, so the parameters cannot run backwards even where the path does.
    // Changes in z are ignored.
    for (std::size_t i = 1; i < size; ++i) {
        Sx[i] = Sx[i - 1] + std::fabs(points[i].x - points[i - 1].x);
        Sy[i] = Sy[i - 1] + std::fabs(points[i].y - points[i - 1].y);
    }
    const double total = std::sqrt(Sx[size - 1] * Sx[size - 1] + Sy[size - 1] * Sy[size - 1]);
    std::vector<double> t(size);
    for (std::size_t j = 0; j < size; ++j)
        t[j] = total == 0.0 ? Even(a, b, static_cast<int>(j), count)
                            : a + std::sqrt(Sx[j] * Sx[j] + Sy[j] * Sy[j]) / total * (b - a);
    return t;
}

void ChordLengthParams(double a, double b, const std::vector<CVector>& points, int n,
                       std::vector<double>& out) {
    if (n < 0 || points.size() < static_cast<std::size_t>(n) + 1) return;
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    if (out.size() < size) out.resize(size, 0.0);
    std::vector<double> chord(size, 0.0);
    double L = 0.0;
    for (std::size_t k = 1; k < size; ++k) {
        chord[k] = CVector::Length(CVector::Sub(points[k], points[k - 1]), false);
        L += chord[k];
    }
    // Must be set before the loop, which adds each step to the previous entry. Segments of 1 and 3
    // between a = 0 and b = 8 give 0, 2, 8.
    out[0] = a;
    for (int k = 1; k < n; ++k)
        out[static_cast<std::size_t>(k)] = L == 0.0 ? Even(a, b, k, n)
                                                    : out[static_cast<std::size_t>(k) - 1] +
                                                          chord[static_cast<std::size_t>(k)] / L * (b - a);
    // Assigned rather than summed, so rounding cannot shift the last parameter off b.
    out[size - 1] = b;
}
