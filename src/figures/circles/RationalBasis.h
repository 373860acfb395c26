#pragma once
// The steps of the fast rational evaluation of circles and arcs, shared by
// the evaluator and the arc cut's search, which runs them for one curve
// again and again: the same operations in the same order, so both give the
// same bits.

#include "geometry/CVector.h"

namespace rational_basis {

// The p + 1 basis values of the B-spline at t in the given span, by the
// triangle of Cox and de Boor.
[[gnu::always_inline]] inline void BasisInSpan(int p, double t, const double* U, int span, double* out) {
    double N[16], left[16], right[16];
    N[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[span + 1 - j];
        right[j] = U[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double d = right[r + 1] + left[j - r];
            const double temp = d != 0.0 ? N[r] / d : 0.0;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
    for (int k = 0; k <= p; ++k)
        out[k] = N[k];
}

// The span and the p + 1 basis values of the B-spline at t: the span by
// halving the knot range, the values by BasisInSpan (inlined so that a fixed
// degree unrolls them).
[[gnu::always_inline]] inline void NurbsBasisAt(int p, int n, double t, const double* U, int& span,
                                                double* out) {
    if (t >= U[n]) {
        span = n - 1;
    } else if (t <= U[p]) {
        span = p;
    } else {
        int lo = p, hi = n;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (U[mid] > t)
                hi = mid;
            else
                lo = mid;
        }
        span = lo;
    }
    BasisInSpan(p, t, U, span, out);
}

// The rational point of the p + 1 points from Q on with the basis values N
// into x, y and z of result; result stays as it is when the weights sum to 0.
[[gnu::always_inline]] inline void SetRationalPoint(int p, const double* N, const CVector* Q,
                                                    CVector& result) {
    double W = 0.0, X = 0.0, Y = 0.0, Z = 0.0;
    for (int k = 0; k <= p; ++k) {
        const double a = N[k] * Q[k].w;
        W += a;
        X += a * Q[k].x;
        Y += a * Q[k].y;
        Z += a * Q[k].z;
    }
    if (W != 0.0) result.x = X / W, result.y = Y / W, result.z = Z / W;
}

} // namespace rational_basis
