#include "geometry/attributes/CmykColor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
constexpr std::uint32_t Cmyk(std::uint32_t c, std::uint32_t m, std::uint32_t y, std::uint32_t k) {
    return c | m << 8 | y << 16 | k << 24;
}
} // namespace

TEST(CmykColorTest, ConvertsEachChannelWithBlackAndClampsPercentages) {
    struct Case {
        std::uint32_t cmyk;
        std::uint32_t rgb;
    } cases[] = {
        {Cmyk(0, 0, 0, 0), 0xFFFFFF},       {Cmyk(100, 0, 0, 0), 0xFFFF00},   // no red
        {Cmyk(0, 100, 0, 0), 0xFF00FF},                                       // no green
        {Cmyk(0, 0, 100, 0), 0x00FFFF},                                       // no blue
        {Cmyk(0, 0, 0, 100), 0x000000},     {Cmyk(50, 0, 0, 0), 0xFFFF80},    // 127.5 rounds up
        {Cmyk(0, 0, 0, 50), 0x808080},      {Cmyk(20, 40, 60, 10), 0x5C8AB8}, // 183.6, 137.7, 91.8
        {Cmyk(200, 255, 101, 0), 0x000000},                                   // above 100 counts as 100
    };
    for (const auto& c : cases)
        EXPECT_EQ(CmykToRgb(c.cmyk), c.rgb) << std::hex << c.cmyk;
}
