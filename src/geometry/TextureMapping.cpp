#include "geometry/TextureMapping.h"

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
