/*
 * Checks how numbers, colours, text and layer ids are written for SVG. Numbers are tested twice:
 * against fixed texts under two locales, then against a plain exact conversion over many values, a
 * good part of them close to rounding ties.
 */
#include "formats/svg/SvgFormat.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

TEST(SvgFormatTest, NumbersHaveFourDecimalsAtMostAndNoNegativeZeroInEveryLocale) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"},       {3, "3"},         {0.00001, "0"},           {-0.00001, "0"},
        {-12.34567, "-12.3457"}, {1200, "1200"}, {-0.00005, "-0.0001"},       {-0.00004, "0"},
        {1190.5511811, "1190.5512"}, {-3, "-3"}, {1e20, "100000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "0"}, {std::numeric_limits<double>::infinity(), "0"},
    };
    const char* locales[] = {"C", "de_DE.UTF-8"};
    for (const char* locale : locales) {
        // A missing locale gives null and leaves the previous one in force, so the cases still run
        // and the message then names "C".
        const char* set = std::setlocale(LC_ALL, locale);
        for (const auto& c : cases)
            EXPECT_EQ(SvgNumber(c.value), c.text) << c.value << " in " << (set ? set : "C");
    }
    std::setlocale(LC_ALL, "C");
}

namespace {

// The exact conversion's text, for comparison with the quick rounding.
std::string ExactFourDecimals(double value) {
    // Anything that would round to zero leaves here, so no signed zero reaches the trimming.
    if (!std::isfinite(value) || std::fabs(value) < 5e-5) return "0";
    // The largest double has 309 digits before the point; with sign, point and four decimals that
    // is 315 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace

TEST(SvgFormatTest, NumbersMatchTheExactConversionNearHalvesAndAtEveryScale) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(67);
    std::vector<double> values = {1.03125, -1.03125, 0.00015, 2.00005, 12345.67895, 0.5, 1e8 + 0.00005, 109951162.7775};
    for (int k = 1; k < 4000; ++k) {
        values.push_back(k / 20000.0);           // halves of the last place
        values.push_back(-(k * 7 + 0.5) / 1e4);  // near them, from below
        values.push_back(std::ldexp(k, -17));    // exact binary fractions, ties among them
    }
    for (int i = 0; i < 40000; ++i) {
        // Powers from 1e-6 to 1e17. The cast comes before the subtraction because the unsigned
        // remainder would wrap below 6.
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 24) - 6);
        // The top 53 bits, scaled by 2^-53, give a fraction from 0 up to but not including 1.
        const double v = std::ldexp(static_cast<double>(random() >> 11), -53) * magnitude;
        values.push_back(i % 2 != 0 ? -v : v);
    }
    // Stops at the first mismatch and prints it in hex, which shows the exact double.
    for (const double v : values) ASSERT_EQ(SvgNumber(v), ExactFourDecimals(v)) << std::hexfloat << v;
}

TEST(SvgFormatTest, ColoursEscapesAndLayerIds) {
    EXPECT_EQ(SvgColour(0x0F0F0F), "#0f0f0f");
    EXPECT_EQ(SvgColour(0xFF0000FF), "#ff0000");
    // Red sits in the lowest byte, so C0 comes out first; the case above shows that the top byte
    // is ignored.
    EXPECT_EQ(SvgColour(0x00A0B0C0), "#c0b0a0");

    EXPECT_EQ(SvgEscape("Floor 1 & <2> \"x\" 'y'"), "Floor 1 &amp; &lt;2&gt; &quot;x&quot; 'y'");
    // Control bytes turn into spaces but the tab stays. The literal is split because "\x01b" would
    // be read as one escape.
    EXPECT_EQ(SvgEscape(std::string("a\x01" "b\x1f" "c\td\xe9", 8)), "a b c\td\xe9");
    EXPECT_EQ(SvgEscape(std::string("\x0b\x0c", 2)), "  ");

    // Each replaced character gives one underscore: space, ampersand, space and "<" make the four
    // before the 2.
    EXPECT_EQ(SvgLayerId("Floor 1 & <2>", "layer-"), "layer-Floor_1____2_");
    EXPECT_EQ(SvgLayerId("a-b.c_d(e)", "layer-"), "layer-a-b.c_d_e_");
    // Letters of the code page stay letters whatever the locale.
    EXPECT_EQ(SvgLayerId("T\xfcr \x8a\xd7", "layer-"), "layer-T\xfcr_\x8a_");
    EXPECT_EQ(SvgLayerId("", "layer-"), "layer-");
}
