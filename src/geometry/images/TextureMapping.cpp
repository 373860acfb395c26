/*
 * Walks a textured edge down its scan lines. Build sets u and v at the upper end and derives their
 * change per line; a step then computes x afresh from y but moves u and v by a fixed amount
 * whatever y is. So call Build first, then step once per line in descending y.
 */
#include "geometry/images/TextureMapping.h"

#include <cmath>

#include "geometry/CRay.h"

void TextureMapping::Build(TextureFrame firstFrame, TextureFrame secondFrame, CRect edgeBox) {
    first = firstFrame;
    second = secondFrame;
    box = edgeBox;
    const CVector top = CornerB();
    const CVector bottom = CornerA();
    u = top.x;
    v = top.y;
    steps = 0;
    uTop = top.x;
    vTop = top.y;
    uBottom = bottom.x;
    vBottom = bottom.y;
    // The fill never sets up a horizontal edge; should one come, it stays put
    // rather than walking by an infinite step.
    const double k = box.top != box.bottom ? 1.0 / (static_cast<double>(box.top) - box.bottom) : 0.0;
    // With top 10, bottom 5, uTop 0 and uBottom 1, k and du are both 0.2.
    du = -(uTop - uBottom) * k;
    dv = -(vTop - vBottom) * k;
}

CVector TextureMapping::CornerB() const {
    const TextureFrame& end = first.point.y == box.top ? first : second;
    return CVector(end.u, end.v, box.top, 1.0);
}

CVector TextureMapping::CornerA() const {
    const TextureFrame& end = first.point.y == box.bottom ? first : second;
    return CVector(end.u, end.v, box.bottom, 1.0);
}

namespace {

void StepEdge(TextureMapping& edge, int y, bool wrapU) {
    CRay scanline(CVector(0, y, 0), CVector(1, y, 0), false);
    CRay side(CVector(edge.first.point.x, edge.first.point.y, 0),
              CVector(edge.second.point.x, edge.second.point.y, 0), false);
    const CVector crossing = side.ClosestApproach(scanline);
    // The negated test also rejects NaN, and the bound keeps the cast within 32 bits.
    if (crossing.x == CRay::kNoMeeting || !(std::fabs(crossing.x) < 2e9)) return;
    edge.x = static_cast<std::int32_t>(crossing.x);
    // The first step leaves u and v at the top end's values.
    if (edge.steps != 0) {
        edge.u += edge.du;
        edge.v = WrapTextureCoord(edge.v + edge.dv);
        if (wrapU) edge.u = WrapTextureCoord(edge.u);
    }
    ++edge.steps;
}

} // namespace

void StepEdgeToScanline(TextureMapping& edge, int y, double, int) {
    StepEdge(edge, y, true);
}

void StepEdgeToScanlineWrapV(TextureMapping& edge, int y, double, int) {
    StepEdge(edge, y, false);
}
