#pragma once
// Operations on a built surface: sampling it again at other counts, turning
// it into a volume, and the older one-vertex evaluation and box mesh.

#include <cstdint>
#include <memory>

class CBezier;
class CDC;
class CMesh;

// Whether counts entered for smoothing can be applied to the surface: each
// -1 (keep) or 0 and up, with at most 2^24 vertices in all.
bool SmoothingCountsFit(const CBezier& surface, int u, int v, int w);
// The surface's mesh made again at the sample counts (-1 keeps a count),
// with the ids and cells of the tessellation; the grid, degrees and knots
// stay. False, nothing changed, when the counts do not fit or the grid
// cannot be sampled.
bool SmoothSurface(CBezier* surface, int u, int v, int w);
// The surface made a box lattice of half size 10 about the origin, whose
// face at w = 0 is sampled into the target mesh and handed to the renderer.
void BuildSampleBoxMesh(CBezier* surface, CMesh* target);

// The first run stacks the grid's first layer along z (50 apart) when the
// volume grid is pending, samples 16 x 16 x 3 points and makes the volume's
// mesh over them (its six faces); every run resets the counts to 15, 15, 2
// and sizes the two screen buffers. The device context is not used.
void MakeVolumeFromSurface(CBezier* surface, CDC* dc);

// One sample vertex (i along u, j along v) of a surface to evaluate again.
struct SurfaceVertexTask {
    std::uint64_t unused = 0;
    int i = 0;
    int j = 0;
    CBezier* surface = nullptr;
};
// The mesh vertex (U + 1) j + i takes the surface point, its normal and
// its parameters; the vertex keeps its id. Returns 0; the task is freed.
int EvaluateSurfaceVertexTask(std::unique_ptr<SurfaceVertexTask> task);
