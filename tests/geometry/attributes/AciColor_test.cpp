/*
 * Checks the two conversions between colour indices and packed colours, AciToRgb and RgbToAci,
 * first against fixed rows and then over whole ranges. A colour holds red in its low byte, then
 * green, then blue, with the top byte clear. The way back picks the nearest palette entry, so it
 * need not return the index one started from, only one with the same colour.
 */
#include "geometry/attributes/AciColor.h"

#include <gtest/gtest.h>

#include <climits>

// A negative index counts by its size, so -5 gives the colour of 5. INT_MIN has no positive int
// counterpart and gets 0x0F0F0F, as do 0 and 256.
TEST(AciColor, SampleRows) {
    const struct {
        int index;
        std::uint32_t colour;
    } rows[] = {
        {0, 0x0F0F0F},   {256, 0x0F0F0F}, {7, 0x0F0F0F},   {-5, 0xFF0000},      {1, 0x0000FF},
        {5, 0xFF0000},   {8, 0x808080},   {9, 0xC0C0C0},   {10, 0x0000FF},      {11, 0x8080FF},
        {12, 0x0000CC},  {13, 0x6666CC},  {18, 0x00004D},  {19, 0x26264D},      {20, 0x0040FF},
        {249, 0x30264D}, {250, 0x333333}, {255, 0xFFFFFF}, {50, 0x00FFFF},      {90, 0x00FF00},
        {130, 0xFFFF00}, {170, 0xFF0000}, {210, 0xFF00FF}, {INT_MIN, 0x0F0F0F},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AciToRgb(row.index), row.colour) << "index " << row.index;
}

TEST(AciColor, TopByteIsAlwaysClear) {
    for (int i = -300; i <= 300; ++i)
        EXPECT_EQ(AciToRgb(i) >> 24, 0u) << i;
}

// Index 90 is 0x00FF00 too, yet 3 is expected, the lower of the two.
TEST(AciColor, NearestIndexOfColours) {
    const struct {
        std::uint32_t colour;
        int index;
    } rows[] = {
        {0x0000FF, 1},   {0xFF0000, 5},   {0x0F0F0F, 7}, {0x000000, 7},
        {0xFFFFFF, 255}, {0x00FF00, 3},   {0x808080, 8}, {0xDC1E1E, 162},
        {0x0040FF, 20},  {0x26264D, 19},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RgbToAci(row.colour), row.index) << std::hex << row.colour;
}

TEST(AciColor, EveryIndexComesBackAsItsColourWhateverTheFlagBits) {
    for (int i = 1; i <= 255; ++i) {
        const std::uint32_t colour = AciToRgb(i);
        const int index = RgbToAci(colour);
        EXPECT_GE(index, 1);
        EXPECT_LE(index, i) << "the lowest index of a repeated colour wins";
        EXPECT_EQ(AciToRgb(index), colour) << i;
        for (std::uint32_t flags : {0x01000000u, 0x80000000u, 0xFF000000u})
            EXPECT_EQ(RgbToAci(colour | flags), index) << i;
    }
}

TEST(AciColor, NeverZeroForAnyGrey) {
    for (std::uint32_t g = 0; g < 256; ++g) {
        // Multiplying copies the grey into all three channels: 0x80 becomes 0x808080.
        const int index = RgbToAci(g * 0x010101u);
        EXPECT_GE(index, 1);
        EXPECT_LE(index, 255);
    }
}
