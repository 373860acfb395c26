#pragma once
// What the surface builders share: profiles raised to one degree and refined
// to one knot vector in place, and the nine-point ring of a revolution.

#include "geometry/CVector.h"

#include <vector>

class CBezier;
class CMesh;

// Brings every profile to the highest-index reading, raises the lower
// degrees to the highest and inserts knots until every profile has the
// merged knot vector; p and knots receive the common degree and knots.
// False when a profile is unusable or the profiles cannot be made alike.
bool MakeProfilesCompatible(const std::vector<CBezier*>& profiles, int& p, std::vector<double>& knots);

// The nine points P, P + s, A + s, B + s, B, B - s, A - s, P - s, P of the ring
// of P about the centre A (B = 2A - P, s perpendicular to the axis and to P -
// A), at grid positions column + stride * k; with rational, the odd points
// weigh 1/sqrt(2) (the exact circle), else every weight is 1.
void RingAbout(CVector p, CVector a, CVector s, std::vector<CVector>& grid, std::size_t column, std::size_t stride,
               bool rational);

// The degree-2 knots of the nine-point full circle: 0, 0, 0, 0.25, 0.25, 0.5,
// 0.5, 0.75, 0.75, 1, 1, 1.
const std::vector<double>& FullCircleKnots();

// The cells of a tessellated grid of (U + 1)(V + 1)(W + 1) sample vertices:
// five edges and two triangles a cell over every boundary face, family by
// family, edge ids from the mesh's next.
void MakeSurfaceCells(CMesh& mesh, int U, int V, int W);
// How many triangles MakeSurfaceCells makes.
int SurfaceCellTriangleCount(int U, int V, int W);
// One face of A x B cells over the vertices baseVertex + a + rowStride * b:
// all five-edge cells first (their first edge id is baseEdge), then the
// triangles over them.
void MakeFaceCells(CMesh& mesh, int A, int B, int baseVertex, int rowStride, int baseEdge);
