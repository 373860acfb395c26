#pragma once
// Conditioning of pen tracks and sampled curves before an outline or a curve
// is built from them. Every function returns a new list; the input stays as is.

#include <vector>

#include "platform/render_types.h"

// Keeps the first point and each later point farther than minDistance from
// the last kept one; the result always ends on the input's last point.
std::vector<PointD> ThinPoints(const std::vector<PointD>& points, double minDistance);

// Uniform Catmull-Rom subdivision: (n - 1) x subdivisions + 1 points through
// every input point. Fewer than 2 subdivisions or 3 points: a copy.
std::vector<PointD> SmoothPoints(const std::vector<PointD>& points, int subdivisions);

// Even resampling by arc length; the step grows so that the whole path gives
// at most about 20000 pieces. Repeated points disappear. Every input point
// survives, except that a path with more short segments than the cap allows
// (a densely smoothed track) keeps only the points where runs of them reach
// the step.
// Where the two conflict, the cap of about 20000 samples holds over keeping
// every input point: each segment shorter than the step would otherwise stay
// a sample of its own, so a long track smoothed four times would give the
// outline builders a piece per short segment, and their unions and offsets
// cost far more than linear time in the pieces. The points left out lie on
// runs shorter than about two steps of an already smooth track, so leaving
// them out moves a stroke's outline by little more than the grid's rounding.
std::vector<PointD> ResamplePath(const std::vector<PointD>& points, double step);

// The distinct points of a profile relative to the centre of their box,
// at most maxPoints of them (every stride-th point). Empty for fewer than two
// distinct points.
std::vector<PointD> SamplePathAroundCentre(const std::vector<PointD>& points, int maxPoints);
