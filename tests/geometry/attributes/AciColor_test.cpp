#include "geometry/attributes/AciColor.h"

#include <gtest/gtest.h>

#include <climits>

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
