#pragma once
// The outline of a rectangle through two opposite corners, its sides along
// the current work plane's first and second axes: the mesh and box that the
// rectangle figure rebuilds, and that temporary view and hit rectangles use.

#include <array>

#include "geometry/CVector.h"

class CAABB;
class CMesh;

// c0 = a, c1 = a + U (d . U), c2 = c1 + V (d . V), c3 = a + V (d . V), with
// d = b - a and U, V the work plane's axes.
std::array<CVector, 4> RectangleCorners(const CVector& a, const CVector& b);

// Replaces the mesh by the four corners (curve parameters 0, 0.25, 0.5 and
// 0.75), an edge from each to the next and one closing edge from the last to
// the first; box becomes the corners' box, and the vertices get texture
// coordinates relative to it. Returns the corners.
std::array<CVector, 4> BuildRectangleMesh(const CVector& a, const CVector& b, CMesh& mesh, CAABB& box);
