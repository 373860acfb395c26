/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, compares the results with known bytes, and
 * counts substrings. Mappable characters must survive the trip both ways, while malformed input
 * and characters without a Windows-1252 form turn into question marks.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

TEST(TextTest, Cp1252RoundTripsThroughUtf8AndUtf16) {
    std::string all;
    // Byte 0 is left out; the other 255 include 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which
    // Windows-1252 leaves undefined and which must come back unchanged too.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
}

TEST(TextTest, MapsTheWindowsRange) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"\x80", "\xE2\x82\xAC"},         // euro sign
        {"\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"}, // curly quotes
        {"\xB0", "\xC2\xB0"},             // degree sign
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
    EXPECT_EQ(Cp1252ToUtf16("\x80"), u"\u20AC");
}

TEST(TextTest, UnmappableAndMalformedInputBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");         // a CJK character
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");          // malformed byte
    // Malformed input gives one mark per byte, a valid but unmappable character one mark in all:
    // the two bytes here give two, the three of the CJK character above give one.
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82"), "??");            // truncated sequence
    // Only shortest forms decode: overlong '/' and NUL, a surrogate, and a value past U+10FFFF.
    EXPECT_EQ(Utf8ToCp1252("a\xC0\xAF" "b"), "a??b");
    EXPECT_EQ(Utf8ToCp1252("\xC0\x80"), "??");
    EXPECT_EQ(Utf8ToCp1252("\xE0\x80\xAF"), "???");
    EXPECT_EQ(Utf8ToCp1252("\xF0\x80\x80\xAF"), "????");
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");
    EXPECT_EQ(Utf8ToCp1252("\xF4\x90\x80\x80"), "????");
    // U+00A0 maps to byte A0; U+07FF is valid but has no Windows-1252 form.
    EXPECT_EQ(Utf8ToCp1252("\xC2\xA0\xDF\xBF"), "\xA0?"); // shortest forms at the edges still decode
    EXPECT_EQ(Utf16ToCp1252(u"\U0001F600x"), "?x");        // outside the basic plane
}

TEST(TextTest, CountOccurrencesCountsOverlappingFinds) {
    struct Case {
        const char* text;
        const char* what;
        int count;
    };
    // "aaaa" holds "aa" at offsets 0, 1 and 2, hence 3; an empty search string counts 0.
    const Case cases[] = {
        {"aaaa", "aa", 3},
        {"/Type /Page /Parent 1 /Type /Page /Parent", "/Type /Page /Parent", 2},
        {"abab", "aba", 1},
        {"", "a", 0},
        {"abc", "", 0},
        {"abc", "abcd", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountOccurrences(c.text, c.what), c.count) << c.text << " / " << c.what;
}
