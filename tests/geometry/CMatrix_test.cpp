#include "geometry/CMatrix.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

std::vector<double> Solve(std::vector<double> A, std::vector<double> b) {
    CMatrix m;
    int n = static_cast<int>(b.size()) - 1;
    m.SolveLinearSystem(b.data(), A.data(), n, n);
    return b;
}

} // namespace

TEST(CMatrixSolve, Systems) {
    struct Case {
        const char* name;
        std::vector<double> A, b, x;
    } cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {4, -5, 6}, {4, -5, 6}},
        {"swapped rows", {0, 1, 1, 0}, {2, 3}, {3, 2}},
        {"rank 1 takes the first of equal pivots", {1, 1, 1, 1}, {2, 2}, {2, 0}},
        {"zero matrix", {0, 0, 0, 0}, {7, 8}, {0, 0}},
        {"single", {4}, {2}, {0.5}},
        // Rank 2 of 3: the free variable comes out 0, the others solve.
        {"singular 3x3", {1, 0, 0, 0, 1, 0, 1, 1, 0}, {1, 2, 3}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<double> x = Solve(c.A, c.b);
        ASSERT_EQ(x.size(), c.x.size()) << c.name;
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_DOUBLE_EQ(x[i], c.x[i]) << c.name << " x" << i;
    }
}

TEST(CMatrixSolve, FullPivotingHandlesSmallLeadingEntries) {
    // Without pivoting the 1e-20 pivot would wipe out the answer.
    std::vector<double> x = Solve({1e-20, 1, 1, 1}, {1, 2});
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);

    // A general 4 x 4 system: A x = b checked by substitution.
    std::vector<double> A = {2, -1, 0, 3, 1, 4, -2, 0, 0, 5, 1, -1, 3, 0, 2, 1};
    std::vector<double> b = {1, 2, 3, 4};
    std::vector<double> s = Solve(A, b);
    for (int i = 0; i < 4; ++i) {
        double sum = 0;
        for (int j = 0; j < 4; ++j)
            sum += A[i * 4 + j] * s[j];
        EXPECT_NEAR(sum, b[i], 1e-12) << "row " << i;
    }
}

TEST(CMatrixSolve, NearSingularStopsAtTheErrorEstimate) {
    // The exact solution is (2, 0). The largest entry 1 + 1e-9 is the first
    // pivot; the second (about 1e-9) lies below the error estimate of about
    // 2.5e-5 of the eliminated entries, so the rank is 1 and x0 is left 0.
    std::vector<double> x = Solve({1, 1, 1, 1 + 1e-9}, {2, 2});
    EXPECT_EQ(x[0], 0.0);
    EXPECT_DOUBLE_EQ(x[1], 2.0 / (1 + 1e-9));
}

TEST(CMatrixSolve, NaNStopsTheElimination) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> x = Solve({nan, nan, nan, nan}, {1, 1});
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
}

TEST(CMatrixSolve, OnlyTheFirstMPlusOneValuesAreWritten) {
    std::vector<double> A = {2, 0, 0, 4};
    double b[3] = {2, 8, 99};
    CMatrix m;
    m.SolveLinearSystem(b, A.data(), 1, 0);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 8);
    EXPECT_EQ(b[2], 99);
}

TEST(CMatrix, MultiplyRows) {
    std::vector<CVector> A = {CVector(1, 2, 3, 4), CVector(0, 0, 0, 1)};
    std::vector<CVector> I = {CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0),
                              CVector(0, 0, 0, 1)};
    std::vector<CVector> out;
    MultiplyRows(out, A, I);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x, 1);
    EXPECT_EQ(out[0].w, 4);
    std::vector<CVector> T = I;
    T[3] = CVector(10, 20, 30, 1);
    MultiplyRows(out, A, T);
    EXPECT_EQ(out[0].x, 41);
    EXPECT_EQ(out[1].z, 30);
    MultiplyRows(out, A, {I[0]});
    EXPECT_TRUE(out.empty());
}

TEST(CMatrix, TransposeControlGrid) {
    // 2 rows of 3 points, then 3 rows of 2.
    std::vector<std::vector<CVector>> grid(2);
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < 3; ++r)
            grid[k].emplace_back(k, r, 0, 1);
    CMatrix m;
    m.TransposeControlGrid(grid, 2, 3);
    ASSERT_EQ(grid.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(grid[r].size(), 2u);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(grid[r][k].x, k);
            EXPECT_EQ(grid[r][k].y, r);
        }
    }
    // Rows too short for the asked size: unchanged.
    std::vector<std::vector<CVector>> shortGrid(2, std::vector<CVector>(1));
    m.TransposeControlGrid(shortGrid, 2, 3);
    EXPECT_EQ(shortGrid.size(), 2u);
}

TEST(CMatrix, TransposeFlat) {
    // b = 2 rows of a = 3: (0 1 2 / 3 4 5) -> 3 rows of 2: (0 3 / 1 4 / 2 5).
    std::vector<CVector> list;
    for (int i = 0; i < 6; ++i)
        list.emplace_back(i, 0, 0, 1);
    CMatrix m;
    m.TransposeFlatGrid(list, 3, 2);
    const double expected[] = {0, 3, 1, 4, 2, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[i].x, expected[i]);

    int values[] = {0, 1, 2, 3, 4, 5};
    int* pointers[6];
    for (int i = 0; i < 6; ++i)
        pointers[i] = &values[i];
    TransposeFlatArray(pointers, 3, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(*pointers[i], expected[i]);

    std::vector<CVector> tooShort(5);
    m.TransposeFlatGrid(tooShort, 3, 2);
    EXPECT_EQ(tooShort.size(), 5u);
}
