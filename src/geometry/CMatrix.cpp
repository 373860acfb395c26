/*
 * Solves dense linear systems by elimination with full pivoting, and multiplies and transposes
 * lists of points. The solver carries two tableaus, the values and an estimate of their errors,
 * and the downward pass must swap and reduce both in step. It stops at the first pivot no larger
 * than its estimated error, then clears the columns upwards and puts the unknowns back in order.
 * The estimates draw on std::rand, so they depend on the calls made before.
 */
#include "geometry/CMatrix.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Working arrays of one solve: rows 0..n are the equations, columns 0..n the
// coefficients and column N the right-hand side; row N records which
// variable each column stands for.
struct Tableau {
    int size; // N + 1
    std::vector<double> cells;
    explicit Tableau(int n1) : size(n1), cells(static_cast<std::size_t>(n1) * n1) {}
    double& at(int i, int j) { return cells[static_cast<std::size_t>(i) * size + j]; }
};

struct Pivot {
    double value;
    int col;
    int row;
};

// Largest magnitude over rows k..n, columns k..n; a later candidate of equal
// magnitude takes the value, but the position stays with the first of
// candidates within 1e-15 of each other.
Pivot FindPivot(Tableau& W, int k, int n) {
    Pivot p;
    if (k == n) {
        p = {W.at(k, k), k, k};
    } else {
        double q = W.at(k, k), r = W.at(k, k + 1);
        if (std::fabs(q) > std::fabs(r))
            p = {q, k, k};
        else
            p = {r, r == q ? k : k + 1, k};
    }
    for (int t = k; t <= n; ++t) {
        for (int j = k; j <= n; ++j) {
            double c = W.at(t, j);
            if (std::fabs(p.value) > std::fabs(c)) continue;
            if (std::fabs(p.value - c) > 1e-15) p.col = j, p.row = t;
            p.value = c;
        }
    }
    return p;
}

} // namespace

// std::rand has one state for the whole process, so its other users restart as well.
void ResetSolverRandom() {
    std::srand(1);
}

void CMatrix::SolveLinearSystem(double* b, const double* A, int n, int m, int) {
    if (!b || !A || n < 0) return;
    const int N = n + 1;
    Tableau W(N + 1), E(N + 1);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j)
            W.at(i, j) = A[static_cast<std::size_t>(i) * N + j];
        W.at(i, N) = b[i];
    }
    for (int j = 0; j <= n; ++j)
        W.at(N, j) = j;

    // Every error entry is about -2.5e-5 times its coefficient; the generator
    // only perturbs it in the eighth digit.
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j)
            E.at(i, j) = 1e-12 * (static_cast<double>(std::rand()) - 500000000000.0) * 0.00005 * W.at(i, j);

    int rank = 0;
    for (int k = 0; k <= n; ++k) {
        Pivot pv = FindPivot(W, k, n);
        // The negated test also stops on a NaN pivot, and an all-zero remainder stops because 0 >
        // 0 fails.
        if (!(std::fabs(W.at(pv.row, pv.col)) > std::fabs(E.at(pv.row, pv.col)))) break;
        for (Tableau* T : {&W, &E}) {
            for (int j = k; j <= N; ++j)
                std::swap(T->at(k, j), T->at(pv.row, j));
            // The swap runs down to row N so that the variable's label travels with its column.
            for (int i = 0; i <= N; ++i)
                std::swap(T->at(i, k), T->at(i, pv.col));
        }
        const double p = W.at(k, k);
        // The errors are scaled first because the formula reads row k of W before its division by
        // p; in the rows below, likewise, they use W.at(t, k) before it is cleared.
        for (int j = k; j <= N; ++j)
            E.at(k, j) = E.at(k, j) / p - E.at(k, j) * W.at(k, j) / (p * p);
        for (int j = k; j <= N; ++j)
            W.at(k, j) /= p;
        for (int t = k + 1; t <= n; ++t) {
            if (W.at(k, k) != 1.0) continue;
            for (int j = k + 1; j <= N; ++j)
                E.at(t, j) = E.at(t, j) - W.at(t, k) * E.at(k, j) - E.at(t, k) * W.at(k, j);
            const double f = W.at(t, k);
            W.at(t, k) = 0.0;
            for (int j = k + 1; j <= N; ++j)
                W.at(t, j) -= f * W.at(k, j);
        }
        rank = k + 1;
    }

    for (int s = rank - 1; s >= 1; --s) {
        if (W.at(s, s) != 1.0) continue;
        for (int t = 0; t < s; ++t) {
            const double f = W.at(t, s);
            W.at(t, s) = 0.0;
            // Row s already holds zeros between column s and column rank, so the update can start
            // at rank.
            for (int j = rank; j <= N; ++j)
                W.at(t, j) -= f * W.at(s, j);
        }
    }
    for (int i = rank; i <= n; ++i)
        W.at(i, N) = 0.0;

    // Back into the variables' order.
    std::vector<double> x(static_cast<std::size_t>(N), 0.0);
    // If columns 0 and 2 changed places, W.at(N, 0) is 2 and the result of row 0 goes to x[2].
    for (int i = 0; i <= n; ++i) {
        const int var = static_cast<int>(W.at(N, i));
        if (var >= 0 && var <= n) x[static_cast<std::size_t>(var)] = W.at(i, N);
    }
    // b is read up to index n but written only up to the smaller of m and n; later entries keep
    // their right-hand side.
    for (int i = 0; i <= m && i <= n; ++i)
        b[i] = x[static_cast<std::size_t>(i)];
}

void CMatrix::TransposeControlGrid(std::vector<std::vector<CVector>>& grid, int a, int b) {
    if (a < 0 || b < 0 || grid.size() < static_cast<std::size_t>(a)) return;
    for (int k = 0; k < a; ++k)
        if (grid[static_cast<std::size_t>(k)].size() < static_cast<std::size_t>(b)) return;
    // The rows are resized and overwritten in place, so the values must come from a copy: with a =
    // 2 and b = 3, old[1][2] becomes grid[2][1].
    std::vector<std::vector<CVector>> old(grid.begin(), grid.begin() + a);
    grid.resize(static_cast<std::size_t>(b));
    for (int r = 0; r < b; ++r) {
        std::vector<CVector>& row = grid[static_cast<std::size_t>(r)];
        row.resize(static_cast<std::size_t>(a));
        for (int k = 0; k < a; ++k)
            row[static_cast<std::size_t>(k)] = old[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
    }
}

// With a = 3 and b = 2 the list 1 2 3 4 5 6 becomes 1 4 2 5 3 6; elements beyond a x b stay where
// they are.
void CMatrix::TransposeFlatGrid(std::vector<CVector>& list, int a, int b) {
    if (a < 0 || b < 0 || list.size() < static_cast<std::size_t>(a) * static_cast<std::size_t>(b)) return;
    TransposeFlatArray(list.data(), a, b);
}

std::vector<CVector>& MultiplyRows(std::vector<CVector>& out, std::vector<CVector> A,
                                   std::vector<CVector> B) {
    // A and B are copies, so out may be the same list as either of them and can still be emptied
    // first.
    out.clear();
    if (B.size() < 4) return out;
    for (const CVector& a : A) {
        double r[4];
        for (int c = 0; c < 4; ++c) {
            auto col = [&](const CVector& v) { return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w; };
            r[c] = a.x * col(B[0]) + a.y * col(B[1]) + a.z * col(B[2]) + a.w * col(B[3]);
        }
        CVector row;
        row.Set(r[0], r[1], r[2], r[3]);
        out.push_back(row);
    }
    return out;
}
