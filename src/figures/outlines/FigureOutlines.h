#pragma once
// Outlines of a figure's mesh as point lists, and the small conversions the
// figure code hands them to: the chain walk over the mesh edges (its vertex
// form feeds the renderer's path cache, its point form the clipping, fills,
// snaps and exporters), the integer paths of the polygon clipper, the screen
// rectangle of a box and the rounding of scaled pixel sizes.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "geometry/CVector.h"
#include "geometry/strokes/OutlineToolkit.h"

class CAABB;
class CFigure;
class CMesh;
class CVertex;

// A point list of an outline: closed when its last point repeats its first.
using OutlinePoints = std::vector<CVector>;
using OutlinePolylines = std::vector<OutlinePoints>;

// The mesh's edges as chains of vertices: every edge not yet used, in id
// order, starts a chain that follows the first unused edge leaving its end
// vertex, until the chain comes back to its first vertex (which then ends it
// again) or no unused edge leaves the end. Edges without both ends are left out.
std::vector<std::vector<CVertex*>> MeshEdgeChains(const CMesh& mesh);

// The same chains as vertex positions.
OutlinePolylines MeshOutlinePolylines(const CMesh& mesh);
// Hands each of those chains to visit as it is found, without copying it.
void VisitMeshEdgeChains(const CMesh& mesh, const std::function<void(CVertex* const* chain, std::size_t count)>& visit);
// Whether the point lies inside those chains by the even-odd rule of a ray to
// +x in the plane: each chain of more than two edges counts, taken as closed
// from its last vertex back to its first. On the user-interface thread only:
// a long outline's test keeps a flat copy of its points in the mesh.
bool PointInMeshEdgeChains(const CMesh& mesh, const CVector& point);

// The point list on the clipper's grid: (floor(x * 1000 + 0.5), floor(y * 1000
// + 0.5)), consecutive duplicates dropped. closed is set for a list of four or
// more points whose last repeats its first within 1e-6 in x and y; that last
// point is then left out. Empty (and closed false) when a coordinate is not
// finite or lies beyond the clipper's range.
std::optional<GridPath> ToClipperPath(const OutlinePoints& points, bool& closed);

// At least four points, the last within 1e-6 of the first in x and in y.
bool IsClosedPolyline(const OutlinePoints& points);
// The points' x and y, in order.
std::vector<PointD> PolylinePoints2D(const OutlinePoints& points);
// Every point of every outline polyline of the figure, in order.
std::vector<PointD> OutlinePoints2D(const CFigure& figure);
// The width plus the height of the points' box; 0 for none.
double BoxSpan2D(const std::vector<PointD>& points);
// Paths of plain points as polylines (z 0, w 1), in order.
OutlinePolylines PathsToPolylines(const std::vector<std::vector<PointD>>& paths);

// Left, top, width and height of the box's two corners on the screen; a width
// or height not above 1e-9 (or not a number) becomes 1.
void BoxScreenExtent(const CAABB& box, double& x, double& y, double& width, double& height);

// floor(n * s + 0.5), limited to the int range (0 when not a number).
int RoundScaled(int n, double s);
