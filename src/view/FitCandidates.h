#pragma once
// The first pass of Zoom to Fit in a turned view projects every corner of
// every figure's box; only the corners near the extremes of the projection
// matter to it. FitCorners leaves out, by a cheap linear projection with a
// proven error bound, the corners that cannot be within the kept margin of
// the extremes, so that the exact projection runs on the few that can.

#include <vector>

class CDC;
struct CVector;

// The share of the projected extent, and the least number of pixels, that the
// fit keeps of the points beside each extreme.
inline constexpr double kFitMarginShare = 0.03;
inline constexpr double kFitMarginPixels = 4.0;

// A figure's box as the fit reads it: its least and greatest x, y and z.
struct FitBox {
    double lo[3];
    double hi[3];
};

// The distinct corners of the boxes, box by box in corner order (x from hi
// with bit 1, y with bit 2, z with bit 4; weight 1), less those whose device
// pixel on dc is certainly farther than the margin from the extremes of all.
// All of them when no bound can be given: a perspective view, a world
// transform on dc, or coordinates near the pixel limits.
std::vector<CVector> FitCorners(const std::vector<FitBox>& boxes, const CDC& dc);
