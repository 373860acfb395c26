#pragma once
// The outline that the snaps and measurements of a figure walk: the mesh's
// edge chains (each on its own, a closed chain ending with its first point),
// then every vertex on no edge as a one-point list. Walking chains rather than
// vertex ids keeps inserted nodes and separate pieces from making false
// segments.

#include "figures/outlines/FigureOutlines.h"

class CMesh;

// Appends a one-point list for each vertex of the mesh that no edge uses, in id order.
void AppendLooseVertices(const CMesh& mesh, OutlinePolylines& lists);
