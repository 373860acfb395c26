// The 321-byte view-state record of the older drawing layout: the extents,
// the perspective flag and the camera pair, rows interleaved from row 3 on.
// It holds neither the transform pair nor the projection plane.
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "platform/bytes.h"

#include <array>

namespace {

constexpr std::size_t kRecordSize = 321;
constexpr int kRowOrder[4] = {3, 0, 1, 2};

// The eight extents in record order.
std::array<double*, 8> Extents(ViewState& vs) {
    return {&vs.WindowBottom, &vs.WindowTop, &vs.WindowLeft,      &vs.WindowRight,
            &vs.FarPlane,     &vs.NearPlane, &vs.ViewportCornerX, &vs.ViewportCornerY};
}

} // namespace

void CTVector::WriteViewState(ByteWriter& file) const {
    ViewState& vs = GetViewState();
    for (double* e : Extents(vs))
        file.WriteF64(*e);
    file.WriteU8(vs.Perspective ? 1 : 0);
    for (int row : kRowOrder) {
        for (int j = 0; j < 4; ++j)
            file.WriteF64(vs.InverseCamera[row][j]);
        for (int j = 0; j < 4; ++j)
            file.WriteF64(vs.Camera[row][j]);
    }
}

bool CTVector::ReadViewState(ByteReader& file) {
    // The whole record first, so that a short one changes nothing.
    unsigned char bytes[kRecordSize];
    if (!file.ReadBytes(bytes, sizeof bytes)) return false;
    ByteReader record(bytes, sizeof bytes);
    ViewState& vs = GetViewState();
    for (double* e : Extents(vs))
        *e = record.ReadF64();
    vs.Perspective = record.ReadU8() != 0;
    for (int row : kRowOrder) {
        for (int j = 0; j < 4; ++j)
            vs.InverseCamera[row][j] = record.ReadF64();
        for (int j = 0; j < 4; ++j)
            vs.Camera[row][j] = record.ReadF64();
    }
    return true;
}

bool CTVector::SkipViewState(ByteReader& file) {
    return file.Skip(kRecordSize);
}
