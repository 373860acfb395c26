#pragma once
// What the cap builder hands its clipping: candidate triangles over cap
// vertices that are not yet part of the mesh, each corner with its inside
// flag (inside or on the ring).

#include <array>

class CEdge;
class CVertex;

struct CapCorner {
    CVertex* vertex = nullptr;
    bool inside = false;
};

// Corners in the candidate's order; edges as the cell made them (the
// triangle over them joins the mesh only when the clipping keeps it).
struct CapCandidate {
    std::array<CapCorner, 3> corners;
    std::array<CEdge*, 3> edges{};
};
