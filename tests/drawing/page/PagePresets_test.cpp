/*
 * Checks the page preset table and the text and colour helpers around it against literal values.
 * The table tests address presets by row number, so inserting or reordering rows means updating
 * these indexes too. The summary tests start from default PrintSettings and change a few fields at
 * a time. One test switches the process-wide locale and puts it back before it compares.
 */
#include "drawing/page/PagePresets.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <string>

#include "drawing/page/PrintSettings.h"

namespace {

TEST(PagePresetsTest, TheTableHolds38RowsWithTheirCodes) {
    int count = 0;
    const PageSizePreset* rows = PageSizePresets(&count);
    ASSERT_EQ(count, 38);
    EXPECT_EQ(PageSizePresets(nullptr), rows);
    EXPECT_STREQ(rows[0].label, "Paper|A4");
    EXPECT_EQ(rows[0].paperCode, 9);
    EXPECT_EQ(rows[0].width, 210.0);
    EXPECT_EQ(rows[0].height, 297.0);
    for (int i = 0; i < count; ++i) {
        // Rows 0 to 2 and 5 to 13 carry a paper code; rows 3, 4 and those from 14 on hold -1.
        const bool noCode = i == 3 || i == 4 || i >= 14;
        EXPECT_EQ(rows[i].paperCode == -1, noCode) << i;
        EXPECT_NE(std::strchr(rows[i].label, '|'), nullptr) << i;
    }
    EXPECT_STREQ(std::strchr(rows[25].label, '|') + 1, "Instagram / TikTok story 1080 x 1920");
    EXPECT_EQ(rows[2].paperCode, 66);
    EXPECT_EQ(rows[12].width, 99.0);
    // Landscape presets are wider than tall.
    EXPECT_GT(rows[21].width, rows[21].height);
}

TEST(PagePresetsTest, PixelSizesAreTheExactQuotientsAt96PerInch) {
    const PageSizePreset* rows = PageSizePresets(nullptr);
    const struct {
        int row;
        double pxWidth, pxHeight;
    } cases[] = {{23, 1080, 1080}, {24, 1080, 1350}, {27, 1640, 924}, {28, 1600, 900},
                 {29, 1500, 500},  {34, 1000, 1500}, {35, 1920, 1080}, {37, 1024, 768}};
    for (const auto& c : cases) {
        // The comparison is exact, so the order of operations matters: 1080 * 25.4 / 96 gives
        // 285.75, while dividing first may differ in the last bit.
        EXPECT_EQ(rows[c.row].width, c.pxWidth * 25.4 / 96) << c.row;
        EXPECT_EQ(rows[c.row].height, c.pxHeight * 25.4 / 96) << c.row;
    }
    EXPECT_EQ(rows[23].width, 285.75);
    EXPECT_NEAR(rows[27].width, 433.91667, 5e-6);
}

TEST(PagePresetsTest, PaperNames) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{0, "Printer's paper"}, {1, "Letter"}, {3, "Tabloid"}, {5, "Legal"}, {8, "A3"}, {9, "A4"},
                 {11, "A5"},             {12, "B4"},    {13, "B5"},      {66, "Paper"}, {-1, "Paper"}, {2, "Paper"}};
    // Code 66 belongs to row 2 of the table and still gets the general name, just like -1 and 2.
    for (const auto& c : cases)
        EXPECT_EQ(PaperName(c.code), c.name) << c.code;
}

TEST(PagePresetsTest, DescribeSumsUpTheSettings) {
    PrintSettings s;
    EXPECT_EQ(s.Describe(), "A4 210 x 297 mm, automatic orientation, margins 10 mm");

    // Four equal margins collapse to one number; a single different one brings out all four in
    // index order.
    s.margins[3] = 12;
    EXPECT_EQ(s.Describe(), "A4 210 x 297 mm, automatic orientation, margins 10, 10, 10, 12 mm");

    PrintSettings letter;
    // Stored long side first and set to landscape, yet the summary gives the short side first.
    letter.paperCode = 1, letter.paperWidth = 279.4, letter.paperHeight = 215.9;
    letter.orientation = PrintSettings::kLandscape;
    letter.margins[0] = 2.5, letter.margins[1] = 2.5, letter.margins[2] = 2.5, letter.margins[3] = 2.5;
    letter.colourMode = PrintSettings::kGreyscale;
    EXPECT_EQ(letter.Describe(), "Letter 215.9 x 279.4 mm, landscape, margins 2.5 mm, greyscale");

    PrintSettings tiled;
    tiled.paperCode = -1, tiled.orientation = PrintSettings::kPortrait;
    tiled.colourMode = PrintSettings::kBlackLines;
    // Several pages stays out of the text while fitToPage is true; clearing it below brings in the
    // overlap.
    tiled.severalPages = true, tiled.overlap = 12.5;
    EXPECT_EQ(tiled.Describe(), "Paper 210 x 297 mm, portrait, margins 10 mm, black lines");
    tiled.fitToPage = false;
    EXPECT_EQ(tiled.Describe(),
              "Paper 210 x 297 mm, portrait, margins 10 mm, black lines, several pages (overlap 12.5 mm)");
}

// The summary also reaches the MCP page tool: '.' under any locale.
TEST(PagePresetsTest, DescribeWritesAFullStopUnderACommaLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because the next setlocale call may overwrite the string behind the pointer.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    PrintSettings s;
    s.paperWidth = 215.9;
    s.margins[0] = 2.5;
    const std::string text = s.Describe();
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "A4 215.9 x 297 mm, automatic orientation, margins 2.5, 10, 10, 10 mm");
}

TEST(PagePresetsTest, PrintColours) {
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    // A bit above the three colour bytes, which has to survive greying and blackening.
    const COLORREF flagged = 0x02000000u | RGB(0, 0, 255);
    // Modes 0 and -1 leave colours alone, 1 greys lines and the rest alike, 2 turns lines black
    // and greys the rest. The greys match weights of 0.299, 0.587 and 0.114 with rounding: full
    // green gives 149.7, so 150.
    const struct {
        COLORREF colour;
        bool isLine;
        int mode;
        COLORREF expect;
    } cases[] = {
        {red, false, 0, red},
        {red, true, -1, red},
        {white, false, 1, white},
        {red, false, 1, RGB(76, 76, 76)},
        {red, true, 1, RGB(76, 76, 76)},
        {red, false, 2, RGB(76, 76, 76)},
        {red, true, 2, RGB(0, 0, 0)},
        {RGB(0, 255, 0), false, 1, RGB(150, 150, 150)},
        {flagged, false, 0, flagged},
        {flagged, false, 1, 0x02000000u | RGB(29, 29, 29)},
        {flagged, true, 2, 0x02000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintColour(c.colour, c.isLine, c.mode), c.expect)
            << std::hex << c.colour << " line " << c.isLine << " mode " << c.mode;
}

TEST(PagePresetsTest, PaperSizeIsThePresetWithinSixTenthsEitherWayRoundElseTheSides) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Without a match the short side comes first and both are rounded to whole millimetres, so
    // 210.6 prints as 211. A single NaN side turns both numbers into nan.
    const struct {
        double w, h;
        const char* text;
    } cases[] = {
        {210, 297, "A4"},
        {297, 210, "A4"},
        {148, 210, "A5"}, // the paper row comes before the flyer of that size
        {210.5, 297.5, "A4"},
        {210.6, 297, "211 x 297 mm"},
        {100, 300, "100 x 300 mm"},
        {300, 100, "100 x 300 mm"},
        {nan, 297, "nan x nan mm"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPaperSize(c.w, c.h), c.text) << c.w << " x " << c.h;
}

} // namespace
