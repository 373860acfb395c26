#pragma once
// Edges of the textured scanline fill: each end carries its device point and
// texture coordinates; the edge walks u and v down its scan lines. The frame is
// also a corner of a triangle of the software rasteriser.

#include <cstdint>

#include "geometry/CVector.h"
#include "platform/screen_types.h"

struct TextureFrame {
    CPoint point;                      // device pixels
    double u = 0.0;                    // texture coordinate across, 0..1
    double v = 0.0;                    // texture coordinate down, 0..1
    double extra = 0.0;                // not used by the textured fill
    std::int32_t shade[3] = {0, 0, 0}; // interpolated across a triangle by the rasteriser
    CVector position;                  // the corner in space (rasteriser)
    CVector auxVector;                 // a second vector of the rasteriser

    TextureFrame() = default;
    TextureFrame(CPoint p, double u_, double v_) : point(p), u(u_), v(v_) {}
};

struct TextureMapping {
    TextureFrame first;
    TextureFrame second;
    CRect box;                 // ordered so that top holds the larger y
    std::int32_t x = 0;        // x on the current scan line (set by the fill)
    std::int32_t steps = 0;    // scan lines advanced since set-up
    double u = 0.0, v = 0.0;   // at the current scan line
    double du = 0.0, dv = 0.0; // change per scan line
    double vTop = 0.0;
    double vBottom = 0.0;
    double uTop = 0.0;
    double uBottom = 0.0;

    // Sets the edge up at its top end; box.top >= box.bottom.
    void Build(TextureFrame firstFrame, TextureFrame secondFrame, CRect edgeBox);
    // (u, v, box.top, 1) of the end at the top.
    CVector CornerB() const;
    // (u, v, box.bottom, 1) of the end at the bottom.
    CVector CornerA() const;
};

// The scanline fills step an edge to the scan line y: x becomes the crossing
// of the edge with the line (truncated); from the second step on u and v
// advance by du and dv and wrap (above 1 to 0, below 0 to 1). An edge parallel
// to the line stays as it is. The last two arguments are not used.
// StepEdgeToScanline wraps u and v (tiled textures); StepEdgeToScanlineWrapV
// wraps only v (stretched textures).
void StepEdgeToScanline(TextureMapping& edge, int y, double unusedA = 0.0, int unusedB = 0);
void StepEdgeToScanlineWrapV(TextureMapping& edge, int y, double unusedA = 0.0, int unusedB = 0);
// The same two steps under the names the hatch code knows them by.
inline void HatchSegmentsAtAngle(TextureMapping& edge, int y, double a = 0.0, int b = 0) {
    StepEdgeToScanline(edge, y, a, b);
}
inline void HatchSegmentsAtSpacing(TextureMapping& edge, int y, double a = 0.0, int b = 0) {
    StepEdgeToScanlineWrapV(edge, y, a, b);
}

// The wrap of the scanline fills: a value above 1 becomes 0, one below 0 becomes 1.
inline double WrapTextureCoord(double value) {
    if (value > 1.0) return 0.0;
    if (value < 0.0) return 1.0;
    return value;
}
