#include "view/FitCandidates.h"

#include <algorithm>
#include <cmath>

#include "geometry/CVector.h"
#include "geometry/ViewState.h"
#include "platform/gdi/CDC.h"

namespace {

// Beyond this the pixel rounding and the device's clamps are near.
constexpr double kModestPixels = 33554432.0; // 2^25

struct Axis {
    double a[4] = {}; // device value = p . a + b, approximately
    double b = 0.0;
};

// Bit set per axis on which the box has one value: its corners that differ
// in that bit only are one point.
int SameAxes(const FitBox& box) {
    return (box.lo[0] == box.hi[0] ? 1 : 0) | (box.lo[1] == box.hi[1] ? 2 : 0) | (box.lo[2] == box.hi[2] ? 4 : 0);
}

CVector CornerOf(const FitBox& box, int i) {
    return CVector(i & 1 ? box.hi[0] : box.lo[0], i & 2 ? box.hi[1] : box.lo[1], i & 4 ? box.hi[2] : box.lo[2], 1.0);
}

// Every distinct corner, in order.
std::vector<CVector> AllCorners(const std::vector<FitBox>& boxes) {
    std::vector<CVector> corners;
    corners.reserve(4 * boxes.size());
    for (const FitBox& box : boxes) {
        const int same = SameAxes(box);
        for (int i = 0; i < 8; ++i)
            if ((i & same) == 0) corners.push_back(CornerOf(box, i));
    }
    return corners;
}

} // namespace

std::vector<CVector> FitCorners(const std::vector<FitBox>& boxes, const CDC& dc) {
    const ViewState& vs = GetViewState();
    if (vs.Perspective || boxes.empty() || !(dc.GetWorldTransform() == XFORM{})) return AllCorners(boxes);
    const CSize windowExt = dc.GetWindowExt(), viewportExt = dc.GetViewportExt();
    if (windowExt.cx == 0 || windowExt.cy == 0) return AllCorners(boxes);
    const CPoint windowOrg = dc.GetWindowOrg(), viewportOrg = dc.GetViewportOrg();

    // The exact path (ToScreenPoints, then CDC::LPtoDP) is, per axis:
    // camera coordinate c = (p . InverseTransform) . Camera column; raw pixel
    // g = (k c + 1) corner / 2; pixel = g through single precision, truncated;
    // device = round((pixel - window origin) scale + viewport origin). Its
    // linear part is folded into one row here.
    Axis axes[2];
    const double k[2] = {2.0 / (vs.WindowRight - vs.WindowLeft), 2.0 / (vs.WindowTop - vs.WindowBottom)};
    const double corner[2] = {vs.ViewportCornerX, vs.ViewportCornerY};
    const double scale[2] = {double(viewportExt.cx) / windowExt.cx, double(viewportExt.cy) / windowExt.cy};
    const double origin[2] = {double(windowOrg.x), double(windowOrg.y)};
    const double offset[2] = {double(viewportOrg.x), double(viewportOrg.y)};
    double rowSize[2] = {};
    for (int axis = 0; axis < 2; ++axis) {
        const double toPixel = k[axis] * corner[axis] / 2.0;
        for (int i = 0; i < 4; ++i) {
            double sum = 0.0, size = 0.0;
            for (int j = 0; j < 4; ++j) {
                sum += vs.InverseTransform[i][j] * vs.Camera[j][axis];
                size += std::fabs(vs.InverseTransform[i][j]) * std::fabs(vs.Camera[j][axis]);
            }
            axes[axis].a[i] = sum * toPixel * scale[axis];
            rowSize[axis] = std::max(rowSize[axis], size * std::fabs(toPixel));
        }
        axes[axis].b = (corner[axis] / 2.0 - origin[axis]) * scale[axis] + offset[axis];
        bool finite = std::isfinite(axes[axis].b) && std::isfinite(rowSize[axis]);
        for (double a : axes[axis].a) finite = finite && std::isfinite(a);
        if (!finite) return AllCorners(boxes);
    }

    // A box's corner values on an axis: the base (all lows) plus the steps
    // its set bits take.
    struct Steps {
        double base[2], step[2][3];
    };
    const auto stepsOf = [&](const FitBox& box) {
        Steps s;
        for (int axis = 0; axis < 2; ++axis) {
            const Axis& a = axes[axis];
            s.base[axis] = box.lo[0] * a.a[0] + box.lo[1] * a.a[1] + box.lo[2] * a.a[2] + a.a[3] + a.b;
            for (int c = 0; c < 3; ++c) s.step[axis][c] = (box.hi[c] - box.lo[c]) * a.a[c];
        }
        return s;
    };
    const auto value = [](const Steps& s, int axis, int i) {
        return s.base[axis] + (i & 1 ? s.step[axis][0] : 0.0) + (i & 2 ? s.step[axis][1] : 0.0) +
               (i & 4 ? s.step[axis][2] : 0.0);
    };

    // A box's least and greatest approximate value on an axis: its base with
    // the negative steps, and with the positive ones.
    const auto rangeOf = [](const Steps& s, int axis, double& least, double& greatest) {
        least = greatest = s.base[axis];
        for (double step : s.step[axis]) (step < 0 ? least : greatest) += step;
    };
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    double largest = 0.0; // of |x| + |y| + |z| + 1 over the corners
    bool finite = true;
    for (const FitBox& box : boxes) {
        const Steps s = stepsOf(box);
        for (int axis = 0; axis < 2; ++axis) {
            double least, greatest;
            rangeOf(s, axis, least, greatest);
            finite = finite && std::isfinite(least) && std::isfinite(greatest);
            lo[axis] = std::min(lo[axis], least);
            hi[axis] = std::max(hi[axis], greatest);
        }
        double size = 1.0;
        for (int c = 0; c < 3; ++c) size += std::max(std::fabs(box.lo[c]), std::fabs(box.hi[c]));
        largest = std::max(largest, size);
    }
    // A point without a finite pixel takes the exact path's marker pixel.
    if (!finite || !std::isfinite(largest)) return AllCorners(boxes);

    double margin[2];
    for (int axis = 0; axis < 2; ++axis) {
        // The raw pixels of all points lie within this (a generous bound).
        const double s = std::fabs(scale[axis]);
        const double device = std::max(std::fabs(lo[axis]), std::fabs(hi[axis]));
        const double pixels = (device + std::fabs(offset[axis])) / std::max(s, 1e-300) + std::fabs(origin[axis]) +
                              std::fabs(corner[axis]) + 2.0;
        if (!(pixels < kModestPixels) || !(device < kModestPixels)) return AllCorners(boxes);
        // Bound of |exact device value - approximation|: the rounding of the
        // two products against the folded row and of the corner sums (far
        // below a millionth of the terms' size), the single-precision step,
        // the truncation and the device rounding.
        const double folding = 1e-9 * (largest * rowSize[axis] + std::fabs(corner[axis]) + 1.0);
        const double slack = s * (folding + 1.0 + pixels * 0x1p-23) + 0.5 + 1e-9 * (device + std::fabs(axes[axis].b) + 1.0);
        // The exact extremes lie within a slack of these, so the exact margin
        // is at most this one plus the share of two slacks; the test allows
        // four slacks besides.
        margin[axis] = std::max(kFitMarginPixels, (hi[axis] - lo[axis]) * kFitMarginShare) + 4.0 * slack;
    }
    std::vector<CVector> kept;
    for (const FitBox& box : boxes) {
        const Steps s = stepsOf(box);
        double x0, x1, y0, y1;
        rangeOf(s, 0, x0, x1);
        rangeOf(s, 1, y0, y1);
        // A box inside the margins has no corner to keep (its range, summed
        // in another order, is widened by the slack the margins carry).
        if (x0 > lo[0] + margin[0] && x1 < hi[0] - margin[0] && y0 > lo[1] + margin[1] && y1 < hi[1] - margin[1])
            continue;
        const int same = SameAxes(box);
        for (int i = 0; i < 8; ++i) {
            if ((i & same) != 0) continue;
            const double x = value(s, 0, i), y = value(s, 1, i);
            if (x <= lo[0] + margin[0] || x >= hi[0] - margin[0] || y <= lo[1] + margin[1] || y >= hi[1] - margin[1])
                kept.push_back(CornerOf(box, i));
        }
    }
    return kept;
}
