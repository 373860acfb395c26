#pragma once
// The two outlines that make a stroke look drawn with a pen: a flat nib held
// at a fixed angle dragged along the centre line, and an arbitrary tip shape
// swept along it. Both give an outline set (empty when no stroke can be built).

#include <cstddef>
#include <vector>

#include "geometry/strokes/CalligraphyPen.h"
#include "geometry/strokes/OutlineToolkit.h"
#include "platform/render_types.h"

// Broad-nib stroke: pen.width wide across the nib, never thinner than the
// hairline, round at every end and joint, narrowing over pen.taper at both ends.
OutlineSet StrokeOutline(const std::vector<PointD>& centre, const CalligraphyPen& pen);

// The most tip points a tip stroke takes (the program's own tips have at most
// 96), and the most tip points all stamps along one stroke hold together.
// The sweep costs about samples x tip points: a convex tip gives one hull per
// step, any other tip a piece per edge per step, whose union costs ten to
// fifty times more per point, so each point of such a tip counts
// kEdgeSweepWeight times. Past this budget the samples are spaced further
// apart, so no stroke costs more than a fraction of a second, however long
// its path or large its tip, while a 16-point convex tip keeps 16384 samples.
constexpr std::size_t kMostTipPoints = 256;
constexpr std::size_t kMostStampPoints = 262144;
constexpr std::size_t kEdgeSweepWeight = 16;

// The tip (points around its own centre) swept along the centre line, turning
// with the line's direction when turn is set and shrinking towards both ends of
// an open line over the taper fraction. A tip of more than kMostTipPoints
// points gives an empty outline.
OutlineSet StrokeOutlineVariable(const std::vector<PointD>& tip, const std::vector<PointD>& centre, bool turn,
                                 double taper, int smoothing);
