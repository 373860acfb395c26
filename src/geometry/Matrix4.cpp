/*
 * Multiplies and inverts row-major 4x4 matrices, building each result in local storage and copying
 * it out last, so out may be an input and a failed inversion leaves it untouched.
 */
#include "geometry/Matrix4.h"

#include <cmath>
#include <utility>

void MultiplyMatrix4(double out[16], const double a[16], const double b[16]) {
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

bool InvertMatrix4(const double m[16], double out[16]) {
    // The left half starts as m, the right half as the identity; the row steps that turn the left
    // into the identity turn the right into the inverse.
    double w[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            w[i][j] = m[i * 4 + j];
            w[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int k = 0; k < 4; ++k) {
        int pivot = k;
        for (int r = k + 1; r < 4; ++r)
            if (std::fabs(w[r][k]) > std::fabs(w[pivot][k])) pivot = r;
        // Also false for a NaN pivot.
        if (!(std::fabs(w[pivot][k]) >= 1e-12)) return false;
        if (pivot != k)
            for (int j = 0; j < 8; ++j)
                std::swap(w[pivot][j], w[k][j]);
        // Copied because the loop overwrites w[k][k] with 1 before the later columns are divided;
        // f below is copied likewise.
        const double p = w[k][k];
        for (int j = 0; j < 8; ++j)
            w[k][j] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == k || w[r][k] == 0.0) continue;
            const double f = w[r][k];
            for (int j = 0; j < 8; ++j)
                w[r][j] -= f * w[k][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i * 4 + j] = w[i][j + 4];
    return true;
}
