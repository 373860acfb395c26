#pragma once
// Points and derivatives of B-spline and rational (NURBS) curves, surfaces and
// volumes. Control points are CVector values whose x, y, z are the position
// and w the weight (1 for non-rational data); positions are not premultiplied.
// Knot vectors and the index convention are those of BSpline.h.
//
// Grids: the point (i, j, k) stands at i + (nu + 1) * (j + (nv + 1) * k), u
// running fastest. Each evaluation computes the basis values of a direction
// once and reuses them for every control point.
//
// Every result is independent of the view: sums start from exact zeros. A
// parameter outside the knots (or NaN) gives the origin (0, 0, 0, 1), and so
// do short grids, short knot vectors and negative degrees or counts. When
// the weights vanish under the non-zero basis values, the rational
// operations use the same basis values with every weight 1.

#include "geometry/CVector.h"

#include <cstddef>
#include <span>
#include <vector>

// The rational curve point at t of count control points. w of the result is
// the normalised weight sum (1 up to rounding).
CVector EvaluateNurbsPoint(int p, const std::vector<CVector>& P, int count, double t,
                           const std::vector<double>& U);

// The non-rational curve point at t of count control points (weights not
// read); w = 1.
CVector EvaluateBSplinePoint(int p, const std::vector<CVector>& P, int count, double t,
                             const std::vector<double>& U);

// The basis values of a curve of count control points at each of a list of
// parameters, made once for every curve of the same degree, knots and
// parameters: Point gives what EvaluateBSplinePoint (EvaluateNurbsPoint when
// rational) gives at that parameter, bit for bit, without making the basis
// again. Only the non-zero stretch of each parameter's values is kept.
class CurveBasisRows {
public:
    // Whether the rows are those of exactly these (bit for bit).
    bool Matches(int p, int count, const std::vector<double>& U, std::span<const double> params) const;
    void Make(int p, int count, const std::vector<double>& U, std::span<const double> params);
    std::size_t Size() const { return rows_.size(); }
    CVector Point(std::size_t row, const std::vector<CVector>& P, bool rational) const;

private:
    struct Row {
        std::size_t offset = 0; // into values_
        int first = 0;          // the control point of the first value
        int size = 0;
    };
    int p_ = -1;
    int count_ = 0;
    std::vector<double> knots_;
    std::vector<double> params_;
    std::vector<Row> rows_;
    std::vector<double> values_;
};

// dS/du (du set) or dS/dv (dv set, du clear) of the rational surface over the
// (nu + 1) x (nv + 1) grid, w = 1; with neither, the surface point with w the
// weight sum.
CVector EvaluateNurbsSurfaceDerivative(int p, int q, const std::vector<CVector>& grid, int nu, int nv,
                                       double u, double v, const std::vector<double>& Uu,
                                       const std::vector<double>& Uv, bool du, bool dv);

// x and y of the non-rational curve point at t by de Boor's corner cutting
// over P[0..n] (z 0, w 1). A parameter of multiplicity p gives its control
// point; one above that (the start of clamped knots) gives the origin.
CVector EvaluateDeBoorPoint(double t, int p, const std::vector<double>& U, const std::vector<CVector>& P,
                            int n);

// The rational surface point at (u, v); w = 1.
CVector EvaluateNurbsSurfacePoint(int pu, int pv, const std::vector<CVector>& grid, int nu, int nv, double u,
                                  double v, const std::vector<double>& knotsU,
                                  const std::vector<double>& knotsV);

// The rational trivariate point at (u, v, w); w of the result is 1. A grid of
// one layer (nw = pw = 0) evaluated at w = 0 gives its surface point.
CVector EvaluateNurbsVolumePoint(int pu, int pv, int pw, const std::vector<CVector>& grid, int nu, int nv,
                                 int nw, double u, double v, double w, const std::vector<double>& knotsU,
                                 const std::vector<double>& knotsV, const std::vector<double>& knotsW);

// A square (n + 1) x (n + 1) grid with one degree and one knot vector for both
// directions, rational along u only: each row j is reduced to its rational
// point at u, and the rows are combined with the plain basis at v. w of the
// result is the accumulated normalised weight (1 up to rounding).
CVector EvaluateNurbsSquarePatchPoint(int p, const std::vector<CVector>& grid, int n, double u, double v,
                                      const std::vector<double>& knots);
