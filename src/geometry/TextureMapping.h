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
