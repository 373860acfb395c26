/*
 * Pins the binary form of the view state: its byte offsets, its round trip, and what happens to a
 * record that is cut short. Writing and reading go through the one shared state behind
 * GetViewState, so the tests fill it, write it, reset it and then read it back. Stored records
 * depend on these offsets, so a change to field order or size shows up here.
 */
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "identity_view.h"
#include "platform/bytes.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// A state where every recorded field has its own value.
void FillDistinct(ViewState& vs) {
    double v = 1.0;
    // This list follows the order of the record, which lets Layout expect the value i + 1 at
    // offset 8 * i.
    for (double* e : {&vs.WindowBottom, &vs.WindowTop, &vs.WindowLeft, &vs.WindowRight, &vs.FarPlane,
                      &vs.NearPlane, &vs.ViewportCornerX, &vs.ViewportCornerY})
        *e = v++;
    vs.Perspective = true;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            vs.InverseCamera[i][j] = 100 + i * 4 + j;
            vs.Camera[i][j] = 200 + i * 4 + j;
        }
}

double At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    double d;
    std::memcpy(&d, bytes.data() + offset, 8);
    return d;
}

} // namespace

TEST(ViewStateRecord, Layout) {
    FillDistinct(GetViewState());
    ByteWriter out;
    CTVector().WriteViewState(out);
    const std::vector<std::uint8_t>& b = out.Data();
    // 8 extents of 8 bytes, 1 byte for Perspective, and 32 matrix entries of 8 bytes: 64 + 1 + 256
    // = 321.
    ASSERT_EQ(b.size(), 321u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(At(b, 8 * i), i + 1.0) << "extent " << i;
    EXPECT_EQ(b[64], 1);
    // Row 3, 0, 1, 2 of InverseCamera, each followed by the same row of Camera.
    const int rows[4] = {3, 0, 1, 2};
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(At(b, 65 + 64 * r + 8 * j), 100 + rows[r] * 4 + j);
            EXPECT_EQ(At(b, 97 + 64 * r + 8 * j), 200 + rows[r] * 4 + j);
        }
}

TEST(ViewStateRecord, RoundTripRestoresTheRecordedFieldsOnly) {
    ViewState& vs = GetViewState();
    FillDistinct(vs);
    ByteWriter out;
    CTVector().WriteViewState(out);
    // A copy, since vs refers to the shared state that is reset next.
    ViewState written = vs;

    ResetViewState();
    vs.Transform[0][0] = 42;
    vs.ProjectionPlane = 2;
    ByteReader in(out.Data());
    ASSERT_TRUE(CTVector().ReadViewState(in));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(std::memcmp(vs.InverseCamera, written.InverseCamera, sizeof vs.InverseCamera), 0);
    EXPECT_EQ(std::memcmp(vs.Camera, written.Camera, sizeof vs.Camera), 0);
    EXPECT_EQ(vs.NearPlane, written.NearPlane);
    EXPECT_EQ(vs.ViewportCornerY, written.ViewportCornerY);
    EXPECT_EQ(vs.WindowBottom, written.WindowBottom);
    EXPECT_TRUE(vs.Perspective);
    EXPECT_EQ(vs.Transform[0][0], 42); // not in the record
    EXPECT_EQ(vs.ProjectionPlane, 2);
}

TEST(ViewStateRecord, ShortRecordFailsAndChangesNothing) {
    ViewState& vs = GetViewState();
    FillDistinct(vs);
    ByteWriter out;
    CTVector().WriteViewState(out);
    std::vector<std::uint8_t> bytes = out.Take();
    // One byte short, so just the last double is incomplete; the fields before it must not reach
    // the state either.
    bytes.resize(320);

    ResetViewState();
    ViewState before = vs;
    ByteReader in(bytes);
    EXPECT_FALSE(CTVector().ReadViewState(in));
    EXPECT_TRUE(in.Failed());
    EXPECT_FALSE(in.Error().empty());
    EXPECT_TRUE(SameViewState(vs, before));
}

TEST(ViewStateRecord, SkipMovesOverOneRecord) {
    std::vector<std::uint8_t> bytes(8 + 321 + 4);
    ByteReader in(bytes);
    ASSERT_TRUE(in.Skip(8)); // the older layout's two leading integers
    EXPECT_TRUE(CTVector::SkipViewState(in));
    EXPECT_EQ(in.Position(), 329u);
    // Only 4 bytes are left after 8 + 321 = 329, so this skip fails and must leave the position
    // alone.
    EXPECT_FALSE(CTVector::SkipViewState(in));
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Position(), 329u);
}
