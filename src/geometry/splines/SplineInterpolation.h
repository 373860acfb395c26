#pragma once
// Splines through given points: the cubic interpolation of a curve and of a
// grid of points, plain global interpolation, and the parameter builders.
// Each solves one linear system per coordinate (x, y, z) with CMatrix.
//
// Bad arguments (fewer than two data points to interpolate, short inputs,
// negative counts or degrees) leave the outputs unchanged.

#include "geometry/CVector.h"

#include <vector>

// The a + 3 control points of the degree-p spline over the clamped knots U
// (built for a + 3 control points) through Q[0..a], data point r at U[p + r],
// into out[0..a + 2]: x, y and z are set, other components kept; out grows
// with (0, 0, 0, 1) points. The second derivative is 0 at the first data
// point and equals the last chord Q[a] - Q[a - 1] at the last. Meant for
// p = 3, where U[3..3 + a] are the data parameters.
void InterpolateCurvePoints(const std::vector<CVector>& Q, int a, int p, const std::vector<double>& U,
                            std::vector<CVector>& out);

// The (b + 3) x (c + 3) control net through the (b + 1) x (c + 1) points of Q
// (row by row): every row, then every column, through InterpolateCurvePoints
// with the same knots U. The result is Q, grown to hold the net where
// shorter, with its first (b + 3)(c + 3) entries replaced by the net's points
// (row k, column l at (c + 3) k + l, w = 1). Meant for square data.
std::vector<CVector> InterpolateSurfacePoints(const std::vector<CVector>& Q, int b, int c, int p,
                                              const std::vector<double>& U);

// count + 1 control points into out[0..count] (x, y, z) of the degree-p
// spline over U that passes through Q[r] at T[p + r], r = 0..count.
void InterpolateBSpline(const std::vector<CVector>& Q, int count, int p, const std::vector<double>& U,
                        const std::vector<double>& T, std::vector<CVector>& out);

// count + 1 parameters from a to b for points[0..count]: the distance of the
// running sums of |dx| and |dy| from the start, over that of the last point.
// Evenly spaced when the points do not move in x or y.
std::vector<double> AxisSumParams(double a, double b, const std::vector<CVector>& points, int count);

// Chord-length parameters of points[0..n] into out[0..n]: out[0] = a,
// out[n] = b, each step (b - a) times the segment's share of the polyline's
// length (measured in the work plane). Evenly spaced for a length of 0.
void ChordLengthParams(double a, double b, const std::vector<CVector>& points, int n,
                       std::vector<double>& out);
