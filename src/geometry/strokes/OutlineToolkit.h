#pragma once
// The toolkit every stroke outline is built with: small convex pieces go onto
// Clipper's integer grid (1000 units per millimetre), are joined by one union
// with the non-zero rule, optionally grown or shrunk with Clipper's offsetter
// (round joins, miter limit 2), and come back as closed millimetre paths.
// Clipper itself stays in OutlineToolkit.cpp: the grid types here are our own.
//
// Clipper refuses coordinates beyond its range by throwing; the toolkit catches
// that and answers with an empty result, which callers already read as "no
// outline could be built". Inputs are never changed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render_types.h"

struct GridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};
using GridPath = std::vector<GridPoint>;
using GridPaths = std::vector<GridPath>;

// Closed millimetre paths, each with its first point repeated at the end;
// outer boundaries run counter-clockwise (y up), holes clockwise.
using OutlineSet = std::vector<std::vector<PointD>>;

constexpr double kGridUnitsPerMm = 1000.0;
// The largest coordinate Clipper accepts; ToClipperPoint maps anything beyond
// it (and NaN) to a value just outside, so that Clipper refuses it.
constexpr std::int64_t kGridLimit = 0x3FFFFFFFFFFFFFFFLL;

// How the offsetter treats the ends of a path.
enum class OffsetEnds { ClosedPolygon, ClosedLine, OpenRound, OpenButt };

// (floor(x * 1000 + 0.5), floor(y * 1000 + 0.5)).
GridPoint ToClipperPoint(double x, double y);
inline GridPoint ToClipperPoint(const PointD& p) {
    return ToClipperPoint(p.x, p.y);
}

// Paths of three or more points back in millimetres, each closed by repeating its first point.
OutlineSet ClipperPathsToPoints(const GridPaths& paths);

// Clipper's signed area in square grid units; positive counter-clockwise (y up).
double GridPathArea(const GridPath& path);

// Appends the path counter-clockwise, or drops it when its area is below one
// square grid unit.
void AddOutlinePiece(GridPaths& pieces, GridPath path);

// Monotone-chain hull without collinear points, counter-clockwise from the
// lowest-leftmost point.
GridPath ConvexHull(GridPath points);

// One union of all paths as closed subjects, non-zero fill rule.
GridPaths UnionPaths(const GridPaths& paths);

// The union of a piece list (every piece counter-clockwise, as AddOutlinePiece
// leaves them): the region of UnionPaths, reached through small groups of
// neighbouring pieces so that long strokes stay fast. Pieces that overlap
// deeply (the hulls of a tip's neighbouring stamps) go faster in smaller groups.
GridPaths UnionPieces(const GridPaths& pieces, std::size_t groupSize = 64);

// The union of regions as Clipper leaves them (outer boundaries and their
// holes, so that each region winds 0 or 1 times around every point), joined
// a few neighbours at a time, round after round. Holes narrower than a grid
// unit on average, which only the rounding between separate unions leaves
// where regions meet, are dropped.
GridPaths UnionRegions(std::vector<GridPaths> regions);

// The region of one OffsetGridPaths pass over the paths with round ends
// (closed: every path also has the edge from its last point back to its
// first) by delta > 0, built from stretches of a few hundred points offset
// one at a time and joined with UnionRegions.
GridPaths RoundStrokeInStretches(const GridPaths& paths, bool closed, double delta, double arcTolerance);

// A region (as a union leaves it) grown by delta grid units, or shrunk when
// delta is negative, with round joins: the region of one OffsetGridPaths pass
// with OffsetEnds::ClosedPolygon, reached for large regions through the round
// stroke of their boundary.
GridPaths OffsetRegion(const GridPaths& region, double delta, double arcTolerance);

// One pass of the offsetter over all paths with round joins, miter limit 2,
// the given ends and arc tolerance, by delta grid units.
GridPaths OffsetGridPaths(const GridPaths& paths, OffsetEnds ends, double delta, double arcTolerance);

// Strokes each polyline at width millimetres (half on either side). A
// polyline of four or more points whose ends meet is stroked as a ring.
GridPaths OffsetPolylines(const std::vector<std::vector<PointD>>& polylines, double width, bool roundCaps);

OutlineSet ConstantWidthOutline(const std::vector<std::vector<PointD>>& polylines, double width,
                                bool roundCaps);

// A list of widths spread evenly along the line's length: one width per point.
std::vector<double> WidthsAlongPath(const std::vector<PointD>& centre, const std::vector<double>& widths);

// The outline of a stroke whose width at each centre-line point is given.
OutlineSet VariableWidthOutline(const std::vector<PointD>& centre, const std::vector<double>& widths);

// Signed area of paths that repeat their first point (no closing term).
double PathsArea(const std::vector<std::vector<PointD>>& paths);
