/*
 * Checks the parts of the performance run that need no running drawing: statistics, reading the
 * settings and the log, picture comparison, the layout of the mixed drawing and the report texts.
 * Most tests pass fixed input straight to a function and compare the result with numbers worked
 * out by hand. The log reader also works on files in a temporary folder, and the memory figures
 * are read from the real process and so are only checked to be above 0.
 */
#include "selftest/runs/PerfReport.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
TEST(PerfReportTest, MedianTakesTheUpperMiddle) {
    struct Case {
        std::vector<double> values;
        double median;
    };
    // Four values have no single middle: 4, 6, 9, 100 gives the one at position 4 / 2 = 2, which
    // is 9, and not the mean 7.5. The second row shows that the input need not be sorted, and no
    // values give -1.
    const Case cases[] = {{{4, 6, 9, 100}, 9}, {{100, 9, 6, 4}, 9}, {{7}, 7}, {{3, 1, 2}, 2}, {{}, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Median(c.values), c.median) << c.values.size();
}

TEST(PerfReportTest, SeriesSelectedBySubstring) {
    struct Case {
        const char* filter;
        const char* word;
        bool selected;
    };
    // The word is looked for inside the filter and not the other way round, so "splines" selects
    // "spline". Case counts, and an empty filter selects everything.
    const Case cases[] = {
        {"", "spline", true},       {"spline", "spline", true},  {"spline,closed", "closed", true},
        {"scale", "spline", false}, {"Spline", "spline", false}, {"splines", "spline", true},
        {"closed", "ovd", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SeriesSelected(c.filter, c.word), c.selected) << c.filter << "/" << c.word;
}

TEST(PerfReportTest, VisibleRectFromTwoMappedPoints) {
    const CRect client{0, 0, 800, 600};
    // 1 mm a pixel, y up, world origin at the middle.
    Box box = WorldRectOfClient(client, {400, 300}, {1400, -700});
    EXPECT_DOUBLE_EQ(box.minX, -400);
    EXPECT_DOUBLE_EQ(box.maxX, 400);
    EXPECT_DOUBLE_EQ(box.minY, -300);
    EXPECT_DOUBLE_EQ(box.maxY, 300);
    EXPECT_DOUBLE_EQ(box.centreX(), 0);
    EXPECT_DOUBLE_EQ(box.width(), 800);
    // Both points on one pixel: the scale counts as 1 across and -1 down.
    box = WorldRectOfClient(client, {100, 50}, {100, 50});
    EXPECT_DOUBLE_EQ(box.minX, -100);
    EXPECT_DOUBLE_EQ(box.maxX, 700);
    EXPECT_DOUBLE_EQ(box.minY, -550);
    EXPECT_DOUBLE_EQ(box.maxY, 50);
}

TEST(PerfReportTest, DisplayTimesOfWholeLinesAfterTheOffset) {
    EXPECT_EQ(DisplayTimesIn("display_ms=1.5 pass=1\nsection=x ms=9\ndisplay_ms=2.25 pass=2\n"),
              (std::vector<double>{1.5, 2.25}));
    // The last line is still being written: it waits for the next read.
    EXPECT_EQ(DisplayTimesIn("display_ms=3 pass=1\ndisplay_ms=4"), (std::vector<double>{3}));
    EXPECT_TRUE(DisplayTimesIn("display_ms=4").empty());

    TempFolder folder;
    const std::string path = folder.File("perf.log");
    const std::string earlier = "display_ms=10.00 pass=1 figures=3 d2d=1\n";
    {
        std::ofstream file(path, std::ios::binary);
        // The last line has no line end, as when the program is still writing it, so neither read
        // below may return the 3.
        file << earlier << "display_ms=20.50 pass=2 figures=3 d2d=1\ndisplay_ms=3";
    }
    // The offset is the length of the first line, so reading starts at the second and the 10 is
    // left out.
    EXPECT_EQ(ReadDisplayTimes(path, std::int64_t(earlier.size())), (std::vector<double>{20.5}));
    EXPECT_EQ(ReadDisplayTimes(path, 0), (std::vector<double>{10, 20.5}));
    EXPECT_TRUE(ReadDisplayTimes(path, FileSizeOf(path)).empty());
    EXPECT_TRUE(ReadDisplayTimes(folder.File("missing.log"), 0).empty());
    EXPECT_TRUE(ReadDisplayTimes("", 0).empty());
    EXPECT_EQ(FileSizeOf(folder.File("missing.log")), 0);
}

TEST(PerfReportTest, ScaleSizesKeepPositiveWholeNumbers) {
    struct Case {
        const char* text;
        std::vector<int> sizes;
    };
    // Commas and spaces both separate. Zero, negative, fractional, mixed and too large entries are
    // dropped one by one, and the three default sizes come back only when nothing is left.
    const Case cases[] = {{"200, 1000", {200, 1000}},
                          {"0,abc,300", {300}},
                          {"", {5000, 10000, 50000}},
                          {" ,, 40 ", {40}},
                          {"-5 7 1.5 12x", {7}},
                          {"0", {5000, 10000, 50000}},
                          {"99999999999", {5000, 10000, 50000}}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseScaleSizes(c.text), c.sizes) << c.text;
}

TEST(PerfReportTest, PixelCompares) {
    // 3 x 2: one pixel moved one place to the right, and the top bytes differ.
    const PixelPicture a{3, 2, {0xFF000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006}};
    const PixelPicture shifted{3, 2, {0x00000001, 0x000001, 0x000002, 0x000004, 0x000005, 0x000006}};
    EXPECT_EQ(CountPixelDiff(a, a), 0);
    // The top byte is ignored, so the first pixels are equal. Positions 1 and 2 differ: 2 against
    // 1 and 3 against 2.
    EXPECT_EQ(CountPixelDiff(a, shifted), 2);
    // The loose count forgives a pixel whose colour is found one place away, as 0x000002 is here.
    EXPECT_EQ(CountLooseDiff(a, shifted), 1); // 0x000003 has no match near
    const PixelPicture far{3, 2, {0x000009, 0x000009, 0x000009, 0x000009, 0x000009, 0x000009}};
    EXPECT_EQ(CountLooseDiff(a, far), 6);
    // Pictures of other sizes, or pixels that do not fill their size.
    const PixelPicture wide{6, 1, a.pixels};
    // Three pixels do not fill 3 x 2. Such a picture gives -1 even when compared with itself, so
    // -1 means "cannot compare" and is not a number of pixels.
    const PixelPicture torn{3, 2, {1, 2, 3}};
    EXPECT_EQ(CountPixelDiff(a, wide), -1);
    EXPECT_EQ(CountLooseDiff(a, wide), -1);
    EXPECT_EQ(CountPixelDiff(torn, torn), -1);
}

TEST(PerfReportTest, BmpHeaderOfATopDownGrab) {
    const PixelPicture picture{2, 3, {1, 2, 3, 4, 5, 0x00C82828}};
    const std::string bytes = BmpFileBytes(picture);
    // A file header of 14 bytes, an info header of 40 and then 4 bytes for each of the 6 pixels.
    ASSERT_EQ(bytes.size(), 54u + 4 * 6);
    auto u32 = [&](std::size_t at) {
        // The bytes go through an unsigned type first: a char may be signed, and 0xC8 would then
        // fill the upper bits with ones.
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 |
               std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    auto u16 = [&](std::size_t at) { return u32(at) & 0xFFFF; };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 54u + 24); // file size
    EXPECT_EQ(u32(6), 0u);       // reserved
    EXPECT_EQ(u32(10), 54u);     // pixel offset
    EXPECT_EQ(u32(14), 40u);     // header size
    EXPECT_EQ(std::int32_t(u32(18)), 2);
    // In a BMP a negative height means that the top row comes first, so the pixels can be written
    // in the order they are kept.
    EXPECT_EQ(std::int32_t(u32(22)), -3); // top-down
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 32u);
    for (std::size_t at = 30; at < 54; at += 4)
        EXPECT_EQ(u32(at), 0u) << at;
    EXPECT_EQ(u32(54 + 5 * 4), 0x00C82828u);
    // The pixels must be as many as the kept size says.
    EXPECT_TRUE(BmpFileBytes({2, 2, {1, 2, 3}}).empty());
    EXPECT_TRUE(BmpFileBytes({0, 0, {}}).empty());
}

TEST(PerfReportTest, MixedGridAndKinds) {
    const Box area{0, 0, 400, 100};
    const MixedGrid grid = MixedGridOf(area, 16);
    // The area is 4 times as wide as high, so sqrt(16 x 4) = 8 columns and 16 / 8 = 2 rows give
    // square cells of 50. Index 9 is column 1 in row 1, with its centre at 1.5 x 50 = 75 both
    // ways.
    EXPECT_EQ(grid.cols, 8); // ceil(sqrt(16 x 4))
    EXPECT_EQ(grid.rows, 2);
    EXPECT_DOUBLE_EQ(grid.cw, 50);
    EXPECT_DOUBLE_EQ(grid.ch, 50);
    EXPECT_DOUBLE_EQ(grid.r, 17.5);
    EXPECT_DOUBLE_EQ(grid.centreX(9), 75);
    EXPECT_DOUBLE_EQ(grid.centreY(9), 75);
    struct Kind {
        int index, kind, result;
    };
    // A negative kind means the mix, where the index is taken modulo 8: 9 gives 1 and 15 gives 7.
    // Other kinds come back unchanged, even 9, which is beyond the table.
    const Kind kinds[] = {{0, -1, 0}, {9, -1, 1}, {15, -1, 7}, {5, 3, 3}, {5, 9, 9}, {5, -7, 5}};
    for (const Kind& k : kinds)
        EXPECT_EQ(MixedKindAt(k.index, k.kind), k.result) << k.index << " " << k.kind;
    EXPECT_STREQ(ScaleKindName(3), "filled closed spline (15 points)");
    EXPECT_STREQ(ScaleKindName(7), "block (1 rectangle)");
    // Circles at 0 and 8: the one at (25, 75) is nearest to the left of the
    // lower row; a tie keeps the lower index.
    EXPECT_EQ(NearestCircle(grid, 16, 10, 80), 8);
    // The point is 25 away from both circles, at (25, 25) and (25, 75).
    EXPECT_EQ(NearestCircle(grid, 16, 25, 50), 0);
    EXPECT_EQ(NearestCircle(grid, 1, 300, 80), 0);
}

TEST(PerfReportTest, PrivateMemoryOfTheSummary) {
    // Only the private lines are added: 120 + 2048 = 2168. Rss is left out.
    EXPECT_DOUBLE_EQ(
        PrivateKBInSmapsRollup("Rss:  900 kB\nPrivate_Clean:  120 kB\nPrivate_Dirty:  2048 kB\n"), 2168);
    EXPECT_DOUBLE_EQ(PrivateKBInSmapsRollup("Rss: 5 kB\n"), 0);
    EXPECT_GT(PrivateMemoryMB(), 0);
    EXPECT_GT(TotalRamMB(), 0);
}

TEST(PerfReportTest, ReportsMarkUnmeasuredAndQuoteText) {
    ResultRow measured;
    // The comma, the quotes and the bar are there because each needs its own treatment in one of
    // the two formats.
    measured.series = "drag, \"big\" | small";
    measured.size = "a,b.ovd";
    measured.create = 1.234;
    measured.redraw = 12.5;
    measured.screen = 20;
    measured.drag = 3;
    measured.release = 4;
    measured.preview = 5;
    measured.onDirect2D = true;
    measured.note = "said \"hi\"; ";
    // The times are left at their defaults, which the reports take as not measured.
    ResultRow unmeasured;
    unmeasured.series = "empty drawing";
    unmeasured.size = "-";

    const std::string md = PerfMarkdown({measured, unmeasured}, "gdi", 800, 600);
    EXPECT_EQ(md.rfind("# Spline and curved-fill timings (gdi)\n\nView 800 x 600 px.", 0), 0u);
    // The bar is escaped because it would end the table cell; quotes stay as they are. Times have
    // one decimal, so 1.234 becomes 1.2.
    EXPECT_NE(md.find("| drag, \"big\" \\| small | a,b.ovd | 1.2 | 12.5 | 20.0 | 3.0 | 4.0 | 5.0 | yes | "
                      "said \"hi\";  |\n"),
              std::string::npos);
    EXPECT_NE(md.find("| empty drawing | - | - | - | - | - | - | - | no |  |\n"), std::string::npos);

    const std::string csv = PerfCsv({measured, unmeasured}, "gdi");
    EXPECT_EQ(
        csv,
        "renderer,series,size,create_ms,redraw_ms,frame_ms,drag_ms_per_move,release_ms,preview_ms_per_move,"
        "object_on_d2d,note\n"
        "gdi,\"drag, \"\"big\"\" | small\",\"a,b.ovd\",1.23,12.50,20.00,3.00,4.00,5.00,1,"
        "\"said \"\"hi\"\"; \"\n"
        "gdi,\"empty drawing\",\"-\",-1.00,-1.00,-1.00,-1.00,-1.00,-1.00,0,\"\"\n");
    EXPECT_EQ(TimeCell(-1, "%.0f"), "-");
    EXPECT_EQ(TimeCell(12.6, "%.0f"), "13");
}
} // namespace
