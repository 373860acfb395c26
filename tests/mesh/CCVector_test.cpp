/*
 * Checks that a colour is stored as three doubles in the order blue, green, red, can be skipped as
 * one unit, and converts from a packed colour value.
 */
#include "mesh/CCVector.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"

TEST(CCVector, WritesBlueFirstAndReadsBack) {
    ByteWriter w;
    CCVector(0.25, 0.5, 0.75).Write(w);
    ASSERT_EQ(w.Size(), 24u);
    ByteReader raw(w.Data());
    EXPECT_EQ(raw.ReadF64(), 0.75);
    EXPECT_EQ(raw.ReadF64(), 0.5);
    EXPECT_EQ(raw.ReadF64(), 0.25);

    ByteReader r(w.Data());
    CCVector c;
    c.Read(r);
    EXPECT_EQ(c.red, 0.25);
    EXPECT_EQ(c.green, 0.5);
    EXPECT_EQ(c.blue, 0.75);
    EXPECT_TRUE(r.Ok());
}

TEST(CCVector, SkipAdvancesOverOneColour) {
    ByteWriter w;
    CCVector(1, 2, 3).Write(w);
    w.WriteI32(7);
    ByteReader r(w.Data());
    CCVector::Skip(r);
    EXPECT_EQ(r.ReadI32(), 7);
}

TEST(CCVector, DividesByTheReciprocalAndReadsColorRefs) {
    const CCVector half = CCVector(2, 4, 6).DividedBy(2);
    EXPECT_EQ(half.red, 1);
    EXPECT_EQ(half.green, 2);
    EXPECT_EQ(half.blue, 3);
    // A COLORREF keeps red in its lowest byte, so 0x00FF3300 splits into red 0, green 0x33 and
    // blue 0xFF, each then divided by 255.
    const CCVector c = CCVector::FromColorRef(0x00FF3300);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 0x33 / 255.0);
    EXPECT_EQ(c.blue, 1);
}
