/*
 * Checks the conversions between packed RGB and packed CMYK, and the clamping they share. A CMYK
 * value holds four whole percentages, one per byte, with cyan lowest and black highest; an RGB
 * value has red lowest. Rounding to whole percentages loses detail, so the way there and back is
 * held to a tolerance instead of equality.
 */
#include "geometry/attributes/CmykColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {
// Packs without clamping, unlike PackCmyk, so that a case can feed parts above 100 to CmykToRgb.
// Each part must stay below 256 or it spills into the next byte.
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
    // A channel is 255 x (1 - ink) x (1 - black), rounded: 20 % cyan under 10 % black gives 255 x
    // 0.8 x 0.9 = 183.6, so red is 184 or 0xB8.
    for (const auto& c : cases)
        EXPECT_EQ(CmykToRgb(c.cmyk), c.rgb) << std::hex << c.cmyk;
}

TEST(CmykColorTest, PackClampsEachPartIntoItsOwnByte) {
    EXPECT_EQ(PackCmyk(10, 20, 30, 40), Cmyk(10, 20, 30, 40));
    EXPECT_EQ(PackCmyk(-5, 150, 0, 100), Cmyk(0, 100, 0, 100));
    EXPECT_EQ(PackCmyk(0, 0, 0, 100), Cmyk(0, 0, 0, 100));
    EXPECT_EQ(PackCmyk(1000, -1000, 101, -1), Cmyk(100, 0, 100, 0));
    for (int v : {-100, -1, 0, 1, 50, 99, 100, 101, 1 << 30})
        EXPECT_EQ(ClampPercent(v), v < 0 ? 0 : v > 100 ? 100 : v) << v;
}

TEST(CmykColorTest, RgbToCmykOfPrimariesWhiteAndBlack) {
    EXPECT_EQ(RgbToCmyk(0x0000FF), PackCmyk(0, 100, 100, 0));
    EXPECT_EQ(RgbToCmyk(0xFFFFFF), PackCmyk(0, 0, 0, 0));
    EXPECT_EQ(RgbToCmyk(0x000000), PackCmyk(0, 0, 0, 100));
    EXPECT_EQ(RgbToCmyk(0xFF000000), PackCmyk(0, 0, 0, 100)) << "flag bits are ignored";
    EXPECT_EQ(CmykToRgb(PackCmyk(0, 100, 100, 0)), 0x0000FFu);
    EXPECT_EQ(CmykToRgb(PackCmyk(0, 0, 0, 100)), 0u);
}

TEST(CmykColorTest, ColoursComeBackWithinThreePerChannel) {
    // The uneven steps give 52 x 37 x 86 = 165464 colours, a spread over the cube without trying
    // all 2^24.
    for (std::uint32_t r = 0; r < 256; r += 5)
        for (std::uint32_t g = 0; g < 256; g += 7)
            for (std::uint32_t b = 0; b < 256; b += 3) {
                const std::uint32_t colour = r | g << 8 | b << 16;
                // One percent is 2.55 levels, which is why a channel may move a little. The 0x5A
                // byte on top must not affect the result.
                const std::uint32_t back = CmykToRgb(RgbToCmyk(colour | 0x5A000000u));
                for (int shift : {0, 8, 16}) {
                    const int a = static_cast<int>((colour >> shift) & 0xFF);
                    const int c = static_cast<int>((back >> shift) & 0xFF);
                    ASSERT_LE(std::abs(a - c), 3) << std::hex << colour << " gave " << back;
                }
            }
}
