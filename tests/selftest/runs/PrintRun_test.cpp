/*
 * Tests the print run from its pixel and byte helpers up to a whole run that ends the event loop.
 * The plain tests feed small sheets and strings to the helpers, so the expected boxes, counts and
 * positions can be worked out by hand. The fixture tests start the program, print a test drawing
 * and compare the returned ink box, the placement and the report with one another. The report
 * tests and the fixture share the one state behind PrintRun(), so it is reset before a test fills
 * it and again afterwards; otherwise checks counted by one test would show up in the next.
 */
#include "selftest/runs/PrintRun.h"

#include "app/running_app.h"
#include "drawing/print/PrintDrawing.h"
#include "selftest/Runners.h"
#include "platform/text.h"
#include "selftest/env_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// Binary mode keeps the byte count exact. A file that cannot be opened gives an empty string
// rather than an error, so a missing BMP shows up as a failed size check.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Copies the bytes instead of casting the pointer, because BMP fields sit at unaligned offsets
// such as 2 and 10. There is no bounds check, so the caller asserts the size first. The value
// comes out in the host's byte order, and the expected numbers assume little-endian.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A sheet over pixels the test owns.
SheetBitmap SheetOf(std::vector<std::uint32_t>& pixels, int width, int height) {
    SheetBitmap sheet;
    sheet.width = width;
    sheet.height = height;
    // Only the address is stored: the vector must outlive the sheet, must not grow while the sheet
    // is in use, and needs at least width * height elements.
    sheet.pixels = pixels.data();
    return sheet;
}

// Replaces the whole state, folder and bound view included, so whatever a test needs has to be set
// after this call.
void ResetRunState() {
    PrintRun() = PrintRunState();
}
} // namespace

TEST(PrintRunSheet, TheBmpIsTopDown32BitWithTheTopBytesZero) {
    TempFolder folder;
    SheetBitmap sheet;
    ASSERT_TRUE(CreateSheetBitmap(nullptr, 1240, 1754, &sheet));
    EXPECT_EQ(sheet.pixels[0] & 0xFFFFFFu, 0xFFFFFFu); // white
    sheet.pixels[1] = 0xFF123456u;                    // 0x00RRGGBB with the image's opaque top byte
    const std::string path = folder.File("sheet.bmp");
    sheet.SaveBmp(path);
    const std::string bytes = ReadBytes(path);
    // 1240 * 1754 pixels of 4 bytes are 8699840, and the 54 header bytes make 8699894. This is an
    // ASSERT because the reads below index into the string without checking its length.
    ASSERT_EQ(bytes.size(), 8699894u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bytes, 2), 8699894u);
    EXPECT_EQ(U32At(bytes, 6), 0u); // both reserved words
    EXPECT_EQ(U32At(bytes, 10), 54u);
    EXPECT_EQ(U32At(bytes, 14), 40u);
    EXPECT_EQ(std::int32_t(U32At(bytes, 18)), 1240);
    // The negative height marks the rows as stored from the top down, which is why the sheet's
    // first pixel is expected right behind the header.
    EXPECT_EQ(std::int32_t(U32At(bytes, 22)), -1754);
    EXPECT_EQ(U32At(bytes, 26), 1u | 32u << 16); // planes, bits per pixel
    for (std::size_t at = 30; at < 54; at += 4)
        EXPECT_EQ(U32At(bytes, at), 0u) << at;
    // The pixels start at 54, four bytes each, so pixels[1] is at 58. It was set to 0xFF123456 and
    // must arrive as 0x00123456: saving clears the top byte and keeps the colour.
    EXPECT_EQ(U32At(bytes, 54), 0x00FFFFFFu);
    EXPECT_EQ(U32At(bytes, 58), 0x00123456u); // blue, green, red, 0
}

TEST(PrintRunSheet, ASheetThatCannotOpenItsFileWritesNothing) {
    std::vector<std::uint32_t> pixels(4, 0);
    SheetOf(pixels, 2, 2).SaveBmp("/nonexistent-folder/print_x.bmp");
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-folder/print_x.bmp"));
}

// The box is half-open: left and top are the smallest dark coordinates, right and bottom one past
// the largest. Dark pixels at (9,5), (2,1) and (4,5) span x 2 to 9 and y 1 to 5, which gives {2,
// 1, 10, 6}. A sheet without ink gives an all-zero box.
TEST(PrintRunSheet, InkBoxOfEmptyAndMarkedSheets) {
    struct Case {
        std::vector<std::pair<int, int>> dark; // x, y
        CRect box;
        int count;
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 0}, 0},
        {{{7, 3}}, {7, 3, 8, 4}, 1},
        {{{0, 0}}, {0, 0, 1, 1}, 1},
        {{{9, 5}, {2, 1}, {4, 5}}, {2, 1, 10, 6}, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels(10 * 6, 0xFFFFFFFFu);
        for (auto [x, y] : c.dark)
            pixels[std::size_t(y) * 10 + std::size_t(x)] = 0xFF000000u;
        // Starts at a value no count can have, so a helper that leaves the count unwritten on an
        // empty sheet is caught.
        int count = -5;
        EXPECT_EQ(FindInkBox(SheetOf(pixels, 10, 6), &count), c.box) << c.dark.size();
        EXPECT_EQ(count, c.count);
    }
    // Only the low 24 bits decide: a white pixel of any top byte is paper.
    std::vector<std::uint32_t> topless(4, 0x00FFFFFFu);
    int count = -1;
    EXPECT_EQ(FindInkBox(SheetOf(topless, 2, 2), &count), CRect(0, 0, 0, 0));
    EXPECT_EQ(count, 0);
}

// Coloured means that the largest and smallest channel differ by more than 24. Matching means that
// each channel lies less than 40 from the same channel of the match colour. The two are
// independent: a red pixel asked for as red counts in both.
TEST(PrintRunSheet, ColouredAndMatchingPixelRules) {
    struct Case {
        std::uint32_t pixel;   // 0x00RRGGBB
        std::uint32_t match;   // COLORREF 0x00BBGGRR
        bool coloured;
        bool matching;
    };
    const Case cases[] = {
        {0x808080, 0x000000, false, false},
        {0x8080A0, 0x000000, true, false},  // a spread of 32
        {0x808098, 0x000000, false, false}, // a spread of exactly 24 is not coloured
        {0x808099, 0x000000, true, false},  // 25 is
        {0x000000, 0x000000, false, true},
        {0x272727, 0x000000, false, true},  // 39 from black in every channel
        {0x282727, 0x000000, false, false}, // 40 in red is not
        {0xDC1E1E, 0x1E1EDC, true, true},   // red in the sheet, red in the COLORREF's low byte
        {0x1E1EDC, 0x1E1EDC, true, false},  // the channels swapped: blue, not the red asked for
        {0xFFFFFF, 0xD8D8D8, false, true},  // 39 below white
        {0xFFFFFF, 0xD7D7D7, false, false}, // 40 below
    };
    // All of them on one sheet between white pixels, as blocks of four and a
    // rest: the same counts as one by one.
    for (std::uint32_t match : {0x000000u, 0x1E1EDCu, 0xD8D8D8u, 0xFFFFFFu}) {
        std::vector<std::uint32_t> pixels;
        int wantColoured = 0, wantMatching = 0;
        // A second statement of the matching rule to compare against. The pixel holds red in bits
        // 16 to 23 while the COLORREF holds it in the low byte, so the shifts are crossed for red
        // and blue.
        const auto near = [&](std::uint32_t p) {
            return std::abs(int(p >> 16 & 0xFF) - int(match & 0xFF)) < 40 &&
                   std::abs(int(p >> 8 & 0xFF) - int(match >> 8 & 0xFF)) < 40 &&
                   std::abs(int(p & 0xFF) - int(match >> 16 & 0xFF)) < 40;
        };
        // The rounds add 11 case pixels plus 9, 10 and 11 white ones, 63 in total: fifteen blocks
        // of four and a rest of three. The third round begins at index 41, so its cases fall on
        // other places within a block than in the first two.
        for (int round = 0; round < 3; ++round) {
            for (const Case& c : cases) {
                pixels.push_back(0xFF000000u | c.pixel);
                wantColoured += c.coloured;
                wantMatching += near(c.pixel);
            }
            for (int white = 0; white < 9 + round; ++white) {
                // The middle round's white has a zero top byte, which must make no difference to
                // either count.
                pixels.push_back(round == 1 ? 0x00FFFFFFu : 0xFFFFFFFFu);
                // White counts as matching for 0xD8D8D8 and 0xFFFFFF, so the filler has to go
                // through the same rule as the cases.
                wantMatching += near(0xFFFFFF);
            }
        }
        int coloured = -1, matching = -1;
        CountSheetColours(SheetOf(pixels, int(pixels.size()), 1), int(match), &coloured, &matching);
        EXPECT_EQ(coloured, wantColoured) << std::hex << match;
        EXPECT_EQ(matching, wantMatching) << std::hex << match;
    }
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels(1, 0xFF000000u | c.pixel);
        const SheetBitmap sheet = SheetOf(pixels, 1, 1);
        int coloured = -1, matching = -1;
        CountSheetColours(sheet, int(c.match), &coloured, &matching);
        EXPECT_EQ(coloured, c.coloured ? 1 : 0) << std::hex << c.pixel;
        EXPECT_EQ(matching, c.matching ? 1 : 0) << std::hex << c.pixel;
        CountSheetColours(sheet, -1, &coloured, &matching); // no match colour: no matching count
        EXPECT_EQ(coloured, c.coloured ? 1 : 0);
        EXPECT_EQ(matching, 0);
    }
}

// A result of 0 stands for "no tag", and a tag at the very start gives the same answer, so callers
// cannot tell the two apart. In "ab1SGPcd1SGP" the later tag at 8 wins over the one at 2; when the
// last one is cut short to "1SG", the search falls back to 2.
TEST(PrintRunFile, FindLastTagNeverComparesPositionZero) {
    const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    EXPECT_EQ(FindLastTag(bytes("1SGP"), "1SGP"), 0u);
    EXPECT_EQ(FindLastTag(bytes("1SGPabcd"), "1SGP"), 0u);
    EXPECT_EQ(FindLastTag(bytes("x1SGP"), "1SGP"), 1u);
    EXPECT_EQ(FindLastTag(bytes("ab1SGPcd1SGP"), "1SGP"), 8u);
    EXPECT_EQ(FindLastTag(bytes("ab1SGPcd1SG"), "1SGP"), 2u);
    EXPECT_EQ(FindLastTag(bytes("1SG"), "1SGP"), 0u);
    EXPECT_EQ(FindLastTag(bytes(""), "1SGP"), 0u);
}

// Each check adds one line to the report and one to the run count, and only a passed one adds to
// the passed count: three checks with one failure read 2/3.
TEST(PrintRunReport, ChecksCountAndTheSummaryLine) {
    ResetRunState();
    EXPECT_EQ(PrintSummaryLine(), "PRINT TESTS 0/0 passed\n");
    ReportCheck(true, "fit: ink on the sheet");
    ReportCheck(false, "100%: box width 3 px, expected about 4 px");
    ReportCheck(true, "x");
    EXPECT_EQ(PrintSummaryLine(), "PRINT TESTS 2/3 passed\n");
    EXPECT_EQ(PrintRun().report, "PASS fit: ink on the sheet\nFAIL 100%: box width 3 px, expected about 4 px\nPASS x\n");
    ResetRunState();
}

class PrintRunTest : public RunningAppFixture {
protected:
    // The state is reset before the folder and the run are filled in, since the reset would wipe
    // them. The output folder is created here because the prints write their sheets into it.
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        ResetRunState();
        PrintRun().folder = folder.File("out");
        QDir().mkpath(QString::fromStdString(PrintRun().folder));
        PrintRun().run = {View(), app.Document(), app.MainFrame()};
    }
    void TearDown() override { ResetRunState(); }

    // Empties the drawing first, so the figure counts start from zero. The device context is owned
    // by this call and is gone when it returns.
    void MakeDrawing() {
        auto dc = View()->GetPreparedDC();
        ResetTestDrawing(Drawing());
        MakePrintTestDrawing(Drawing(), dc.get());
    }

    EnvGuard env;
};

TEST_F(PrintRunTest, StartsOnlyWithAFolder) {
    EXPECT_EQ(SelfTestRunners().printGate, &StartPrintTestsIfRequested);
    const std::string made = folder.File("made");
    env.Set("ORVOCAD_RUN_PRINT_TESTS", nullptr);
    EXPECT_FALSE(StartPrintTestsIfRequested(PrintRun().run));
    env.Set("ORVOCAD_RUN_PRINT_TESTS", "");
    EXPECT_FALSE(StartPrintTestsIfRequested(PrintRun().run));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(made)));
}

TEST_F(PrintRunTest, TheTestDrawingHidesItsDiagonalAndResetLeavesNormalAlone) {
    MakeDrawing();
    EXPECT_EQ(Count(), 9); // hexagon, circle, arc, spline, two texts, block, dashed line, hidden diagonal
    // Stays false both when the layer is missing and when it is there but visible, so the one
    // check covers both.
    bool hiddenOff = false;
    for (const LayerRecord& layer : Drawing()->GetLayers())
        if (layer.name == "Hidden") hiddenOff = layer.hidden;
    EXPECT_TRUE(hiddenOff);
    EXPECT_EQ(Drawing()->GetCurrentLayer(), "Normal");
    ResetTestDrawing(Drawing());
    EXPECT_EQ(Count(), 0);
    ASSERT_EQ(Drawing()->GetLayers().size(), 1u);
    EXPECT_EQ(Drawing()->GetLayers()[0].name, "Normal");
}

TEST_F(PrintRunTest, APrintRecordsItsCheckThenItsPlacementAndKeepsInkInsideTheBox) {
    MakeDrawing();
    PrintJobSettings settings;
    PrintPlacement placement;
    DeviceMetrics metrics;
    int ink = 0;
    // Must be set before printing, because the colour counts are taken during the print and not
    // afterwards.
    PrintRun().matchColour = 0x000000;
    const CRect box = PrintToBitmap(View(), Drawing(), "fit", &settings, &placement, &metrics, &ink);
    EXPECT_EQ(metrics.dpiX, 150);
    EXPECT_EQ(metrics.paper.cx, 1240);
    EXPECT_GT(ink, 2000);
    // The ink may pass the target by up to 3 pixels on each side.
    EXPECT_GE(box.left, placement.target.left - 3);
    EXPECT_LE(box.right, placement.target.right + 3);
    EXPECT_GE(box.top, placement.target.top - 3);
    EXPECT_LE(box.bottom, placement.target.bottom + 3);
    EXPECT_GT(PrintRun().colouredPixels, 0);
    EXPECT_GT(PrintRun().matchingPixels, 0);
    EXPECT_EQ(ReadBytes(folder.File("out") + "/print_fit.bmp").size(), 8699894u);
    const std::string& report = PrintRun().report;
    // Finding the text at position 0 makes this a prefix check, which leaves the placement numbers
    // open. The placement line is informative only: the count of checks stays at 1.
    EXPECT_EQ(report.rfind("PASS fit: PrintDrawing drew\n  fit: placed (", 0), 0u) << report;
    EXPECT_EQ(PrintRun().checksRun, 1);
}

TEST_F(PrintRunTest, ASheetThatCannotBeMadeFailsAndLeavesTheCountsUnset) {
    MakeDrawing();
    PrintRun().colouredPixels = 1234; // as a previous print left them
    PrintRun().matchingPixels = 56;
    PrintRun().matchColour = 0x000000;
    PrintJobSettings settings;
    PrintPlacement placement;
    DeviceMetrics metrics;
    int ink = 7;
    // The two closing zeros ask for a sheet that cannot be created. The stale 1234, 56 and ink of
    // 7 must all be overwritten: the ink becomes 0, while the colour counts become -1 to tell "not
    // counted" from "none found".
    const CRect box = PrintOntoSheet(View(), Drawing(), "big", &settings, &placement, &metrics, &ink, 0, 0);
    EXPECT_EQ(box, CRect(0, 0, 0, 0));
    EXPECT_EQ(ink, 0);
    EXPECT_EQ(PrintRun().colouredPixels, -1);
    EXPECT_EQ(PrintRun().matchingPixels, -1);
    EXPECT_EQ(PrintRun().checksRun, 1);
    EXPECT_EQ(PrintRun().checksPassed, 0);
    EXPECT_EQ(PrintRun().report.rfind("FAIL big: sheet bitmap\n  big: placed (", 0), 0u) << PrintRun().report;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.File("out") + "/print_big.bmp")));
}

TEST_F(PrintRunTest, AFailedPdfExportGivesAnEmptyText) {
    MakeDrawing();
    EXPECT_NE(ExportPdfText("fine.pdf").find("%PDF"), std::string::npos);
    // This folder is never created, so the export has nowhere to write and the helper must answer
    // with an empty string instead of an older text.
    PrintRun().folder = folder.File("no/such/folder");
    EXPECT_EQ(ExportPdfText("lost.pdf"), "");
}

TEST_F(PrintRunTest, AnUnwritableFolderEndsTheRunWithStatusOneAndOneLine) {
    // A folder under a plain file can neither be made nor written into.
    const std::string blocker = folder.File("blocker");
    std::ofstream(blocker) << "x";
    const std::string out = blocker + "/out";
    env.Set("ORVOCAD_RUN_PRINT_TESTS", out.c_str());
    // The start succeeds even though the folder is unusable; the failure only appears once the
    // event loop below runs the tests.
    ASSERT_TRUE(StartPrintTestsIfRequested(PrintRun().run));
    // Ends a run that hangs after 170 seconds. Status 99 keeps that apart from the 1 expected for
    // an unwritable folder.
    QTimer::singleShot(170000, [] { QCoreApplication::exit(99); });
    testing::internal::CaptureStderr();
    const int status = QApplication::exec();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    const std::string line = "the print run could not write " + out + "/print_report.txt\n";
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
    EXPECT_EQ(CountOccurrences(printed, "the print run"), 1) << printed;
    EXPECT_EQ(Count(), 0); // the drawing is emptied all the same
}
