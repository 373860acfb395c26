#include "scripting/CommandScanner.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The token stream of a line, numbers written with their value.
std::string Tokens(const char* line) {
    EXPECT_TRUE(ScanCommandText(line));
    std::string out;
    for (int i = 0; i < 1000; ++i) {
        const int code = NextCommandToken();
        if (code == kTokEnd) return out;
        if (!out.empty()) out += ' ';
        if (code == kTokNumber) {
            char buf[64];
            const auto end = std::to_chars(buf, buf + sizeof buf, CommandTokenNumber()).ptr;
            out.append(buf, end);
        } else if (code == kTokStrayChar) {
            out += '$';
        } else if (code == kTokLineFeed) {
            out += "LF";
        } else if (code == kTokPi) {
            out += "PI";
        } else if (code < 256) {
            out += static_cast<char>(code);
        } else {
            const std::string_view word = CommandKeywordText(code);
            out += word.empty() ? "?" : "#" + std::string(word);
        }
    }
    return out + " ...";
}

struct Case {
    const char* line;
    const char* tokens;
};

TEST(CommandScannerTest, CutsLinesIntoTheLongestTokens) {
    const Case cases[] = {
        {"", ""},
        {"rect <0,0> <100,50>", "#rect < 0 , 0 > < 100 , 50 >"},
        {"movenodeto movenode moveto move movecam", "#movenodeto #movenode #moveto #move #movecam"},
        {"lines", "#line $"},
        {"spline2 spline scale2 scale", "#spline2 #spline #scale2 #scale"},
        {"10-5", "10 -5"},
        {"10 - 5", "10 - 5"},
        {"- 5", "- 5"},
        {"+3 +", "3 +"},
        {"1.", "1"},
        {"1.25", "1.25"},
        {"1e5", "1 $ 5"},
        {".5", "$ 5"},
        {"1.2.3", "1.2 $ 3"},
        {"Rect LINE", "$ $ $ $ $ $ $ $"},
        {"pi p pix", "PI $ PI $"},
        {"swivel 45 0", "$ $ #ivel 45 0"},
        {"line\t<0,0>", "#line $ < 0 , 0 >"},
        {"<0,0>\r\n<1,1>", "< 0 , 0 > < 1 , 1 >"},
        {"<0,0>\n<1,1>", "< 0 , 0 > LF < 1 , 1 >"},
        {"<0,0> \n<1,1>", "< 0 , 0 > < 1 , 1 >"},
        {"\n", "LF"},
        {"\n\n", ""},
        {"error2 rect error2<1,1>error2", "#rect < 1 , 1 >"},
        {"error", "$ $ $ $ $"},
        {"text model delete qline ellipse circle arc help",
         "#text #model #delete #qline #ellipse #circle #arc #help"},
        {"offset breakcurve angcopy polarcopy arraycopy lookat rotatecam zoom rotate",
         "#offset #breakcurve #angcopy #polarcopy #arraycopy #lookat #rotatecam #zoom #rotate"},
        {"*/?@[]", "* / ? @ [ ]"},
        {"rectangle", "#rect $ $ $ $ $"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.line), c.tokens) << "line: " << c.line;
}

TEST(CommandScannerTest, NumbersAreFloatsWithoutExponentOrOverflowTrap) {
    const std::string line = "0.1 -2.5 16777217 1" + std::string(60, '0') + " -" + std::string(400, '9') +
                             " 0." + std::string(400, '0') + "1";
    ASSERT_TRUE(ScanCommandText(line.c_str()));
    const float expected[] = {0.1f, -2.5f, 16777216.0f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 0.0f};
    for (float e : expected) {
        ASSERT_EQ(NextCommandToken(), kTokNumber);
        EXPECT_EQ(CommandTokenNumber(), e);
    }
    EXPECT_EQ(NextCommandToken(), kTokEnd);
    EXPECT_EQ(NextCommandToken(), kTokEnd);
}

// Short and long numbers, on both sides of 15 digits, read as the correctly
// rounded double does, then rounded to float.
TEST(CommandScannerTest, NumbersOfEveryLengthRoundOnce) {
    const char* const texts[] = {
        "0",      "-0",     "+7",      "007",     "123456789012345", "1234567890123456", "999999999999999.9",
        "0.1",    "-0.3",   "2.",      "+0.0001", "3.141592653589793", "0.30000001192092896",
        "16777217", "16777219", "33554435", "1.00000005960464477539", "4503599627370497.5",
        "9007199254740993", "-12345678901234567890",
    };
    for (const char* text : texts) {
        ASSERT_TRUE(ScanCommandText(text));
        ASSERT_EQ(NextCommandToken(), kTokNumber) << text;
        const char* first = text + (text[0] == '+' || text[0] == '-');
        double value = 0;
        std::from_chars(first, text + std::strlen(text), value, std::chars_format::fixed);
        const float expected = static_cast<float>(text[0] == '-' ? -value : value);
        EXPECT_EQ(CommandTokenNumber(), expected) << text;
        EXPECT_EQ(std::signbit(CommandTokenNumber()), std::signbit(expected)) << text;
        EXPECT_EQ(NextCommandToken(), kTokEnd) << text;
    }
}

// Every byte alone: the twelve characters are themselves, digits are
// numbers, blanks are skipped, a lone line feed is itself, NUL ends the
// text, and every other byte (tab, capitals, bytes above 0x7F) is stray.
TEST(CommandScannerTest, EveryByteAloneScansToOneKnownToken) {
    const std::string single = "\n*+,-/<>?@[]";
    for (int b = 0; b < 256; ++b) {
        const char line[2] = {static_cast<char>(b), '\0'};
        ASSERT_TRUE(ScanCommandText(line));
        const int code = NextCommandToken();
        const char c = static_cast<char>(b);
        int expected = kTokStrayChar;
        if (b == 0 || c == ' ' || c == '\r') expected = kTokEnd;
        else if (single.find(c) != std::string::npos) expected = b;
        else if (c >= '0' && c <= '9') expected = kTokNumber;
        EXPECT_EQ(code, expected) << "byte " << b;
        EXPECT_EQ(NextCommandToken(), kTokEnd) << "byte " << b;
        // The byte between two numbers never joins them.
        const std::string between = std::string("1") + c + "2";
        if (b != 0 && c != '.' && !(c >= '0' && c <= '9') && c != '+' && c != '-') {
            ASSERT_TRUE(ScanCommandText(between.c_str()));
            EXPECT_EQ(NextCommandToken(), kTokNumber) << "byte " << b;
            EXPECT_EQ(CommandTokenNumber(), 1.0f) << "byte " << b;
        }
    }
}

TEST(CommandScannerTest, NumbersUseTheFullStopUnderACommaLocale) {
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const std::string tokens = Tokens("circle <2.5,0> 1,5");
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(tokens, "#circle < 2.5 , 0 > 1 , 5");
}

TEST(CommandScannerTest, ANewLineReplacesTheOldInputAndTheTextEndsAtItsNul) {
    ASSERT_TRUE(ScanCommandText("rect rect"));
    EXPECT_EQ(NextCommandToken(), kTokRect);
    ASSERT_TRUE(ScanCommandText("zoom"));
    EXPECT_EQ(NextCommandToken(), kTokZoom);
    EXPECT_EQ(NextCommandToken(), kTokEnd);
    const char withNul[] = "arc\0rect";
    ASSERT_TRUE(ScanCommandText(withNul));
    EXPECT_EQ(NextCommandToken(), kTokArc);
    EXPECT_EQ(NextCommandToken(), kTokEnd);
    ResetCommandScanner();
    EXPECT_EQ(NextCommandToken(), kTokEnd);
}

} // namespace
