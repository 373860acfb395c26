#pragma once
// Small dense linear algebra: a square solver by Gauss-Jordan elimination with
// full pivoting, whose running error estimate decides the rank; products of
// rows with a 4 x 4 matrix; transposes of point grids. Matrices are flat
// row-major arrays of doubles. One CMatrix runs one operation at a time.

#include "geometry/CVector.h"

#include <vector>

class CMatrix {
public:
    // Solves A x = b for the variables 0..n; on return b[0..m] holds x. A holds
    // (n + 1) x (n + 1) coefficients. A singular system gives the solution in
    // which every variable without a pivot is 0. The last argument is unused.
    void SolveLinearSystem(double* b, const double* A, int n, int m, int unused = 0);

    // The grid of a rows becomes b rows of a points: new[r][k] = old[k][r].
    // Nothing changes unless the grid holds a rows of at least b points each.
    void TransposeControlGrid(std::vector<std::vector<CVector>>& grid, int a, int b);
    // The list holds b rows of a points, row-major; afterwards a rows of b
    // points. Nothing changes unless it holds a x b points.
    void TransposeFlatGrid(std::vector<CVector>& list, int a, int b);
};

// out gets one row per row of A: out[i] = A[i] · B (x, y, z, w against B's
// first four rows). B must hold at least four rows; otherwise out is emptied.
std::vector<CVector>& MultiplyRows(std::vector<CVector>& out, std::vector<CVector> A, std::vector<CVector> B);

// In-place transpose of a flat array holding b rows of a elements (row-major):
// afterwards a rows of b elements, new[r][k] = old[k][r]. Also for arrays of
// pointers.
template <class T> void TransposeFlatArray(T* data, int a, int b) {
    if (!data || a <= 0 || b <= 0) return;
    std::vector<T> old(data, data + static_cast<std::size_t>(a) * b);
    for (int r = 0; r < a; ++r)
        for (int k = 0; k < b; ++k)
            data[static_cast<std::size_t>(r) * b + k] = old[static_cast<std::size_t>(k) * a + r];
}

// Puts the solver's pseudo-random generator back to its start, as in a new
// process (tests).
void ResetSolverRandom();
