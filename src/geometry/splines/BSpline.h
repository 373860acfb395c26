#pragma once
// B-spline basis functions (Cox-de Boor), their derivatives, knot vector and
// parameter sample builders, and knot insertion. Free functions of their
// arguments: nothing is kept between calls.
//
// Index convention: p is the degree, n the index of the last control point
// (the count minus 1), K = n + p + 1 the index of the last knot, so a knot
// vector for n + 1 control points holds n + p + 2 knots. The operations take
// n, never the count, and correct nothing: a caller that passes the count
// gets the basis of one control point more.
//
// Bad arguments (negative degrees, counts or indices, knot vectors too short
// for what is read) give 0 or leave the outputs unchanged; nothing reads past
// an input. A knot span of length zero never divides: its term is 0.

#include "geometry/CVector.h"

#include <span>
#include <vector>

// N(i,p)(t). The end rule closes the last span: on a clamped vector the basis
// function of the last control point is 1 at the last knot. With fewer than
// K + 1 knots that rule cannot apply, and a parameter outside the knots (or
// NaN) gives 0.
double BSplineBasis(int p, double t, const std::vector<double>& U, int i, int n);

// Entry N[row][col] of the Cox-de Boor table built to degree q (col <= q).
// U must hold at least K + 1 = q + n + 2 knots, otherwise 0.
double BSplineBasisEntry(int q, int col, double t, const std::vector<double>& U, int row, int n);

// First (p >= 1) and second (p >= 2) derivative of N(i,p) at t; 0 otherwise.
double BSplineBasisDerivative(int p, double t, const std::vector<double>& U, int i, int n);
double BSplineBasisSecondDerivative(int p, double t, const std::vector<double>& U, int i, int n);

// N(i,p)(t) for i = 0..n into values (resized to n + 1) from one table, equal
// to BSplineBasis for each i; with derivatives, also BSplineBasisDerivative
// for each i, read from the same table. Evaluations use this; the table does
// not depend on i. Negative n or p gives empty outputs.
void BSplineBasisAll(int p, double t, const std::vector<double>& U, int n, std::vector<double>& values,
                     std::vector<double>* derivatives = nullptr);

// out[0] = a, out[i] = a + i * (b - a) / (count - 1) for i < count. out[0] is
// written even for count < 1; out grows when shorter and never shrinks.
void FillUniform(double a, double b, int count, std::vector<double>& out);

// The sample count, at least count, that puts one of count uniform samples
// over [a, b] (as FillUniform lays them) on every distinct knot of U strictly
// inside (a, b) when those knots cut [a, b] into equal spans: count - 1
// rounded up to a multiple of the number of spans, plus one. Knots that cut
// it unevenly, no knot inside, fewer than 2 samples or a range that is not
// one give count itself.
int SamplesThroughEqualSpans(int count, double a, double b, std::span<const double> U);

// count + 1 values from a to just inside b: out[i] = a + (b - a) * i / count,
// and out[count] = b - (b - a) * 1e-9. Count 0 writes out[0] = a only.
void FillUniformInside(double a, double b, int count, std::vector<double>& out);

// The clamped uniform knot vector of n + 1 control points of degree p over
// [a, b] in U[0..n + p + 1]: p + 1 copies of a, evenly spaced interior knots,
// p + 1 copies of b. Later entries of U keep their values.
void MakeClampedKnots(int n, int p, std::vector<double>& U, double a, double b);

// Knots of count control points of degree p joined as Bezier segments of
// degree p in U[0..count + p]: p + 1 copies of a, groups of p equal interior
// knots (each the group's first index over count + p + 1), p + 1 ones.
// Nothing changes for p < 1.
void MakePiecewiseBezierKnots(double a, int count, int p, std::vector<double>& U);

// Knots averaged from the parameters t of n + 1 data points, in
// U[0..n + p + 1]: p + 1 zeros, U[p + j] = mean of t[j..j + p - 1], p + 1 ones.
// Nothing changes for p < 1 or when t holds too few parameters.
void MakeAveragedKnots(int n, int p, const std::vector<double>& t, std::vector<double>& U);

// c + p + 2 knots: p + 1 copies of a, i / (c + p + 1) for i = p + 1..c, then
// p + 1 ones. Empty for negative c or p.
std::vector<double> MakeIndexKnots(double a, int c, int p);

// Inserts t r times after the first knot whose span holds t (or that equals
// t), keeping every later knot. U must hold n + p + 3 knots; nothing changes
// when it does not or when no span holds t.
void InsertKnotValue(double t, int r, int p, std::vector<double>& U, int n);

// Inserts t r times into the rational curve of control points P[0..n] (w the
// weight) and its knots U, keeping its shape: the points are cut in
// homogeneous form (x w, y w, z w, w). Nothing changes when t lies in no span
// inside the curve, when r < 1 or when r plus the multiplicity of t exceeds
// p + 1. Points after P[n] and knots after U[K] are kept behind the new ones.
void InsertKnotRepeated(double t, int r, int p, std::vector<double>& U, std::vector<CVector>& P, int n);
