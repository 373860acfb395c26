/*
 * Checks the text formatting and number parsing helpers against exact strings and values. The
 * parsers hand back an optional, so a refused text compares equal to std::nullopt and an accepted
 * one to its number. The last test switches the process-wide C locale, runs the same helpers under
 * it and then puts the old locale back.
 */
#include "platform/format.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

TEST(FormatTest, FormatsLikePrintf) {
    EXPECT_EQ(Format("section=%s ms=%.2f", "paint", 1.5), "section=paint ms=1.50");
    EXPECT_EQ(Format("%04d-%02d", 7, 3), "0007-03");
    std::string longText(1000, 'x');
    EXPECT_EQ(Format("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(FormatTest, NumbersRoundTrip) {
    for (double v : {0.0, -2.0, 0.1, 1e300, -1.25e-7, 3.14159265358979}) {
        auto back = ParseDouble(FormatNumber(v));
        ASSERT_TRUE(back) << v;
        // Exact equality on purpose: six significant digits would bring 3.14159265358979 back as
        // 3.14159.
        EXPECT_EQ(*back, v);
    }
    EXPECT_EQ(FormatNumber(0.5), "0.5");
    EXPECT_EQ(FormatInt(-42), "-42");
}

TEST(FormatTest, ParsesWholeStringsOnly) {
    EXPECT_EQ(ParseDouble(" 2.5 "), 2.5);
    EXPECT_EQ(ParseDouble("+1e3"), 1000.0);
    EXPECT_EQ(ParseDouble("2,5"), std::nullopt);
    EXPECT_EQ(ParseDouble("1.5x"), std::nullopt);
    EXPECT_EQ(ParseDouble(""), std::nullopt);
    EXPECT_EQ(ParseInt("-17"), -17);
    EXPECT_EQ(ParseInt("1.0"), std::nullopt);
    // Twenty digits exceed even a 64-bit integer, so overflow has to give nullopt and not a
    // clamped or wrapped number.
    EXPECT_EQ(ParseInt("99999999999999999999"), std::nullopt);
}

TEST(FormatTest, RefusesDoubledSignsAndNonFiniteNumbers) {
    for (const char* text : {"+-5", "++5", "-+5", "--5", "+", "+ 5"}) {
        EXPECT_EQ(ParseDouble(text), std::nullopt) << text;
        EXPECT_EQ(ParseInt(text), std::nullopt) << text;
    }
    for (const char* text : {"nan", "NaN", "-nan", "inf", "+inf", "-infinity", "1e999"})
        EXPECT_EQ(ParseDouble(text), std::nullopt) << text;
    EXPECT_EQ(ParseDouble("-5"), -5.0);
    EXPECT_EQ(ParseInt("+5"), 5);
}

// Qt sets the C library's locale from the environment; a user with a German
// locale must still get '.' in files and protocols.
TEST(FormatTest, DecimalPointIgnoresACommaLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that old points to.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5"); // the locale really is in force

    EXPECT_EQ(Format("%.2f %g", 1.5, 0.25), "1.50 0.25");
    EXPECT_EQ(FormatNumber(1.5), "1.5");
    EXPECT_EQ(ParseDouble("1.5"), 1.5);
    EXPECT_EQ(ParseDouble("1,5"), std::nullopt);
    std::setlocale(LC_ALL, saved.c_str());
}
