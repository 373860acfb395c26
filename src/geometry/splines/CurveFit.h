#pragma once
// Conversions between point lists and Bezier chains, the least-squares Bezier
// fit of a pointer track and the affine map between two point lists.
//
// A Bezier chain is the start point followed by one triple (first control
// point, second control point, end point) per cubic curve: 3 k + 1 points.

#include <vector>

#include "platform/render_types.h"

// The chain sampled at samplesPerCurve points per curve (straight curves give
// only their end point); trailing points that do not complete a triple are ignored.
std::vector<PointD> BezierToPolyline(const std::vector<PointD>& chain, int samplesPerCurve);

// One straight curve per segment, control points at the thirds.
std::vector<PointD> PolylineToBezier(const std::vector<PointD>& points);

// A smooth chain through every point (uniform Catmull-Rom tangents).
std::vector<PointD> CatmullRomToBezier(const std::vector<PointD>& points);

// A chain that follows a noisy track within tolerance millimetres.
std::vector<PointD> NibStrokeOutline(const std::vector<PointD>& points, double tolerance);

// The affine map taking source onto target, found from three anchor points;
// true only when it takes every source point to within tolerance of its
// target. The matrix is filled whenever the anchors are not collinear.
// The map read as six entries (a, b, c, d, tx, ty), taking (x, y) to
// (a x + b y + tx, c x + d y + ty), is a = m11, b = m21, c = m12, d = m22,
// tx = dx, ty = dy: compare the entries in that order.
bool FitPointMap2D(const std::vector<PointD>& source, const std::vector<PointD>& target, double tolerance,
                   Matrix2D& map);
