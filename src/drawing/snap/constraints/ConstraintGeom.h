#pragma once
// Plane geometry shared by the constraint solving routines: turning an edge
// to a required angle, sliding an edge onto another's line, scaling a
// direction to a length, and finding an edge's end vertices.

#include "geometry/CVector.h"

class CFigure;
class CVertex;

namespace ConstraintGeom {

// Of the four directions of the given length that make the angle (radians)
// with the base direction, on either side and in either sense (base angle +
// angle, + angle + pi, - angle, - angle + pi, in this order), the one whose tip
// lies nearest the reference; on a tie the earlier one.
CVector ChooseAngledDirection(const CVector& base, const CVector& reference, double angle, double length);

// Moves both vertices of b's edge by the same step along the normal of a's
// edge, so that b's start vertex comes to lie on the line of a's edge. Nothing
// when a's edge has no length or b's edge or one of its vertices is missing.
void ShiftEdgeOntoLine(CFigure* a, int edgeA, CFigure* b, int edgeB);

// v with x and y scaled to the length and z 0 (the rest of v kept); for a
// vector of no length in x and y, the length along the work plane's first
// axis.
CVector ScaleToLength(const CVector& v, double length);

// The end (end true) or start vertex of the figure's edge; null when the mesh
// holds no such edge.
CVertex* EdgeVertex(const CFigure* figure, int id, bool end);

} // namespace ConstraintGeom
