#pragma once
// The software rasteriser's pieces: where triangles are drawn (the back
// buffer's pixels and the depth buffer), how a mesh colours them (its shading
// record and fill picture) and one triangle set up in screen space.
//
// Pixel rules: pixel centres lie at (x + 0.5, y + 0.5) and corners at the
// integer screen points that shading stores, so neighbouring triangles share
// exact edges; a centre on an edge belongs to the triangle for which that edge
// is a top or left edge, so a shared edge is covered once. Both windings draw.

#include <cstddef>
#include <cstdint>

class CMesh;

struct RasterTarget {
    std::uint32_t* pixels = nullptr; // 0xAARRGGBB, rows from the top
    std::ptrdiff_t stride = 0;       // words per row
    float* depth = nullptr;          // width x height keys, rows from the top
    int width = 0;
    int height = 0;
    // The projection's depth grows with distance in perspective and toward the
    // eye in parallel projection; the key (nearer is greater) is -depth in the
    // one and depth in the other.
    bool perspective = false;

    bool Empty() const { return !pixels || !depth || width <= 0 || height <= 0; }
};

// What a mesh's triangles are painted with.
struct RasterSurface {
    double fill[3] = {0, 0, 0};     // base colour without a fill picture, 0 to 1
    const float* texture = nullptr; // fill pixels: red, green, blue, alpha floats 0 to 255, row-major
    int columns = 0;
    int rows = 0;
    double opacity = 0; // 1 or more writes, 0 or less draws nothing, between blends

    // From the mesh's shading record (its first value is the opacity, colour 4
    // the fill colour) and fill picture; a mesh without a shading record draws
    // nothing.
    static RasterSurface Of(const CMesh& mesh);
};

// One corner of a set-up triangle: its screen point doubled (so pixel centres
// are odd integers), its depth key and what is interpolated across the face.
struct RasterCorner {
    std::int64_t x = 0;
    std::int64_t y = 0;
    double key = 0;
    double u = 0;
    double v = 0;
    double shade[3] = {0, 0, 0};
    double highlight[3] = {0, 0, 0};
};

// Corners in the winding that makes the area positive.
struct TriangleSetup {
    RasterCorner corner[3];
    std::int64_t area = 0; // twice the doubled-coordinate area
};

void RasteriseTriangle(const TriangleSetup& setup, const RasterTarget& target, const RasterSurface& surface);

// The back buffer of the meshes' view with the open depth buffer, when both
// exist and have the same size; false otherwise (then nothing may be drawn).
bool BackBufferTarget(RasterTarget& target);
