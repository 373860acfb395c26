#pragma once
// A mesh's chains on the clipper's grid, read straight from the vertices.

#include <cstddef>
#include <functional>
#include <optional>

#include "geometry/strokes/OutlineToolkit.h"

class CMesh;

// What ToClipperPath (FigureOutlines.h) makes of each polyline
// MeshOutlinePolylines gives, in the same order, without making the point
// lists: visit gets the path (nothing where ToClipperPath gives nothing) and
// whether it is closed.
void VisitMeshChainGridPaths(const CMesh& mesh, const std::function<void(std::optional<GridPath>&&, bool)>& visit);
