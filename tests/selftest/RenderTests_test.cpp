/*
 * Tests the self-test that draws sample objects with GDI and Direct2D and checks their pixels. The
 * small helpers for texels, colours and names are called directly, and the pixel checks get
 * captures painted by hand, so that the expected answer is known without drawing a figure. Whole
 * runs then write reports and pictures that are read back from a fresh folder. The last tests
 * cover how a run is asked for and what it hands over to; they replace the shared runner slots, so
 * they save them first and put them back at the end.
 */
#include "selftest/RenderTests.h"

#include "app/running_app.h"
#include "figures/lines/CRectangle.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "selftest/Runners.h"
#include "selftest/StartSequence.h"
#include "selftest/TestHelpers.h"
#include "selftest/env_guard.h"
#include "selftest/report_files.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// The sample most tests use. They count on it being the first object, centred on the origin, 300
// wide and 200 high.
const RenderTestObject& Rectangle() {
    return RenderTestObjects()[0];
}

// Device pixels of the capture filled, whatever its mapping.
void FillDevice(CaptureDC& capture, int left, int top, int right, int bottom, COLORREF colour) {
    CDC* dc = capture.DC();
    // Under MM_TEXT with both origins at zero, one logical unit is one device pixel. The old
    // mapping has to come back afterwards, because world points are later turned into pixels
    // through this same device context.
    const int mode = dc->SetMapMode(MM_TEXT);
    const CPoint viewport = dc->SetViewportOrg(0, 0);
    const CPoint window = dc->SetWindowOrg(0, 0);
    dc->FillSolidRect(left, top, right - left, bottom - top, colour);
    dc->SetWindowOrg(window);
    dc->SetViewportOrg(viewport);
    dc->SetMapMode(mode);
}

// A texel stands for its middle, not its corner: with 64 texels over a width of 300, the first
// lies at -150 + 2.34375 = -147.65625. World y grows upwards while texel rows count downwards, so
// row 0 is near y = 100.
TEST(RenderTestsTest, TexelsAndColourArithmetic) {
    const RenderTestObject& box = Rectangle();
    const CVector topLeft = box.TexelToWorld(0, 0);
    EXPECT_DOUBLE_EQ(topLeft.x, -150 + 300 * 0.5 / 64);
    EXPECT_DOUBLE_EQ(topLeft.y, 100 - 200 * 0.5 / 64);
    const CVector bottomRight = box.TexelToWorld(63, 63);
    EXPECT_DOUBLE_EQ(bottomRight.x, 150 - 300 * 0.5 / 64);
    EXPECT_DOUBLE_EQ(bottomRight.y, -100 + 200 * 0.5 / 64);

    struct Row {
        COLORREF a, b, want;
    };
    // Each channel is a * b / 255, rounded down. In the third row 0xDC * 0x28 is 220 * 40 / 255 =
    // 34.5, which gives 0x22. White leaves the other colour as it is and black gives black. The
    // last row shows that the top byte, which is no colour channel, is dropped.
    for (const Row& row : {Row{0xFFFFFF, 0x2828C8, 0x2828C8}, Row{0, 0x2828C8, 0},
                           Row{0xDC3C1E, 0x2828C8, 0x220917}, Row{0xFF808080u, 0xFF808080u, 0x404040}})
        EXPECT_EQ(MultiplyColour(row.a, row.b), row.want) << std::hex << row.a << " x " << row.b;
}

TEST(RenderTestsTest, CaseNamesAndCsvQuoting) {
    EXPECT_STREQ(FillCaseName(0), "solid colour");
    EXPECT_STREQ(FillCaseName(7), "texture, fill colour only");
    EXPECT_EQ(CsvQuoted("plain"), "\"plain\"");
    // Quotes are doubled here as CSV readers expect, and the whole field is quoted, so a comma
    // inside it does no harm.
    EXPECT_EQ(CsvQuoted("said \"no\", twice"), "\"said \"\"no\"\", twice\"");
}

// The name is cut to five characters first and then its blanks become underscores: "a b c d" is
// cut to "a b c" and gives a_b_c. A blank in the folder stays, as that path already exists under
// its own name.
TEST(RenderTestsTest, PictureNamesTakeFiveCharactersWithBlanksTurned) {
    struct Row {
        const char* folder;
        const char* prefix;
        const char* name;
        int fillCase;
        const char* renderer;
        const char* want;
    };
    for (const Row& row : {
             Row{"/out", "", "block (rectangle inside)", 7, "d2d", "/out/block_7_d2d.png"},
             Row{"/out", "", "a b c d", 0, "gdi", "/out/a_b_c_0_gdi.png"},
             Row{"/out", "ui_", "circle", 3, "gdi", "/out/ui_circl_3_gdi.png"},
             Row{"/my out", "", "polygon", 4, "gdi", "/my out/polyg_4_gdi.png"},
         })
        EXPECT_EQ(CasePngPath(row.folder, row.prefix, row.name, row.fillCase, row.renderer), row.want);
}

// Starts the program without asking for a run, so that the tests can call the run themselves with
// objects of their own.
class RenderRunTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
    }
    std::string Run(const std::vector<RenderTestObject>& objects) {
        const std::string out = folder.File("out");
        // Accepts a folder that is already there, which lets a test put something into it before
        // the run.
        std::filesystem::create_directories(out);
        RunRenderTests(*View(), out, objects);
        return out;
    }
    EnvGuard env;
};

// Nothing has been drawn into the new capture, so each point reads white and the detail must list
// all the points of its case with what was found and wanted.
TEST_F(RenderRunTest, AWhiteCaptureFailsEachCaseNamingItsPoints) {
    auto dc = View()->GetPreparedDC();
    CaptureDC capture(*View(), dc.get());
    struct Row {
        int fillCase;
        const char* detail;
    };
    // The wanted colours can be worked out, here written with red first. Case 1 mixes the fill
    // half and half with white: (200 + 255) / 2 gives E4 and (40 + 255) / 2 gives 94. Case 3 does
    // the same with the texel colours. Case 6 mixes texel and fill: for the blue texel (30 + 200)
    // / 2 = 115, which is 73.
    for (const Row& row : {
             Row{0, "centre: got #FFFFFF want #C82828; off-centre: got #FFFFFF want #C82828; "},
             Row{1, "centre: got #FFFFFF want #E49494; off-centre: got #FFFFFF want #E49494; "},
             Row{3, "blue texel: got #FFFFFF want #8F9EEE; red texel: got #FFFFFF want #EE8F8F; "
                    "green texel: got #FFFFFF want #8FD59E; "},
             Row{6, "blue texel half fill: got #FFFFFF want #733282; red texel half fill: got #FFFFFF want "
                    "#D22323; green texel half fill: got #FFFFFF want #736932; "},
         }) {
        const CaseResult result = CheckCasePixels(&capture, Rectangle(), row.fillCase, kRenderFillColour);
        EXPECT_EQ(result.status, "FAIL") << row.fillCase;
        EXPECT_EQ(result.detail, row.detail) << row.fillCase;
    }
}

// For the tiled case the position of the tiles is not checked, only that several colours turn up
// along the row. One even colour, as a lost texture would give, has to fail.
TEST_F(RenderRunTest, TheTiledCaseCountsColoursAlongTheCentreRow) {
    auto dc = View()->GetPreparedDC();
    CaptureDC capture(*View(), dc.get());
    FillDevice(capture, 0, 0, capture.Width(), capture.Height(), kRenderFillColour);
    CaseResult result = CheckCasePixels(&capture, Rectangle(), 4, kRenderFillColour);
    EXPECT_EQ(result.status, "FAIL");
    EXPECT_EQ(result.detail, "1 distinct colours along 64 px");

    const CPoint centre = WorldToDevice(capture.DC(), 0, 0);
    // COLORREF values hold blue in the high byte, so the first entry is the blue texel and the
    // second the red one.
    const COLORREF checker[3] = {0xDC3C1E, 0x1E1EDC, 0x3CAA1E};
    // Eight bars of 8 pixels cover the 64 pixels from the centre to the right, with the three
    // colours in turn. Left of the centre the fill colour stays; a count of 3 and not 4 shows that
    // only the right part is read.
    for (int i = 0; i < 8; ++i)
        FillDevice(capture, centre.x + 8 * i, 0, centre.x + 8 * i + 8, capture.Height(), checker[i % 3]);
    result = CheckCasePixels(&capture, Rectangle(), 4, kRenderFillColour);
    EXPECT_EQ(result.status, "PASS");
    EXPECT_EQ(result.detail, "3 distinct colours along 64 px");

    // The solid case on the fill passes; off the capture a point fails.
    FillDevice(capture, 0, 0, capture.Width(), capture.Height(), kRenderFillColour);
    EXPECT_EQ(CheckCasePixels(&capture, Rectangle(), 0, kRenderFillColour).detail, "2 points ok");
    // Moved far to the right, the object has its points outside the capture. Such a point must
    // count as failed and not be skipped, or an object out of view would pass.
    RenderTestObject far = Rectangle();
    far.minX = 1e5;
    far.maxX = 1e5 + 10;
    result = CheckCasePixels(&capture, far, 0, kRenderFillColour);
    EXPECT_EQ(result.status, "FAIL");
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // detail begins.
    EXPECT_EQ(result.detail.rfind("centre: got off the view want #C82828; ", 0), 0u) << result.detail;
}

// A rectangle that the antialiased renderer never takes.
class GdiOnlyRectangle : public CRectangle {
public:
    bool IsSimpleLine() override { return false; }
};

TEST_F(RenderRunTest, AnExceptionFailsOneCellAndAFallbackIsNamed) {
    int calls = 0;
    // Only the first call throws. The cells run case by case with GDI before Direct2D, so just the
    // GDI cell of the first case is hit and the later calls make the normal rectangle. The counter
    // is captured by reference and outlives the run.
    RenderTestObject throwing = Rectangle();
    throwing.make = [&calls]() -> std::unique_ptr<CFigure> {
        if (calls++ == 0) throw std::runtime_error("injected");
        return Rectangle().make();
    };
    // The Direct2D cell of this object still passes, because GDI draws it instead. The note in the
    // detail is what keeps such a pass from being taken for a Direct2D one.
    RenderTestObject gdiOnly = Rectangle();
    gdiOnly.name = "gdi only";
    gdiOnly.make = [] {
        auto rect = std::make_unique<GdiOnlyRectangle>();
        rect->SetCorners(CVector(-150, -100, 0), CVector(150, 100, 0));
        return std::unique_ptr<CFigure>(std::move(rect));
    };
    const std::string out = Run({throwing, gdiOnly});
    const std::vector<std::string> csv = Lines(ReadAll(out + "/results.csv"));
    ASSERT_EQ(csv.size(), 33u);
    EXPECT_EQ(csv[0], "object,case,renderer,status,detail");
    EXPECT_EQ(csv[1], "rectangle,solid colour,GDI,ERROR,\"exception while drawing\"");
    EXPECT_EQ(csv[2], "rectangle,solid colour,Direct2D,PASS,\"2 points ok\"");
    EXPECT_EQ(csv[17], "gdi only,solid colour,GDI,PASS,\"2 points ok\"");
    EXPECT_EQ(csv[18], "gdi only,solid colour,Direct2D,PASS,\"(drawn by GDI fallback) 2 points ok\"");
    const std::vector<std::string> report = Lines(ReadAll(out + "/report.md"));
    EXPECT_EQ(report[6], "| rectangle | solid colour | ERROR: exception while drawing | PASS |");
    EXPECT_EQ(report.back(), "GDI: 15 of 16 pass. Direct2D: 16 of 16 pass.");
    // The cell that threw leaves no picture, while its neighbour drawn with Direct2D does.
    EXPECT_FALSE(std::filesystem::exists(out + "/recta_0_gdi.png"));
    EXPECT_TRUE(std::filesystem::exists(out + "/recta_0_d2d.png"));
    EXPECT_TRUE(std::filesystem::exists(out + "/gdi_o_7_d2d.png"));
    EXPECT_EQ(Count(), 0); // the drawing is not touched
}

TEST_F(RenderRunTest, AnUnreadableCheckerFailsOnlyTheTextureCases) {
    const std::string out = folder.File("out");
    std::filesystem::create_directories(out + "/texture_checker.png"); // a folder, not a picture
    // One object is enough, as the checker picture is shared by the texture cases.
    Run({Rectangle()});
    const std::vector<std::string> csv = Lines(ReadAll(out + "/results.csv"));
    ASSERT_EQ(csv.size(), 17u);
    for (std::size_t i = 1; i < csv.size(); ++i) {
        // The stretched texture cases that look at texels.
        const bool texels = (i >= 5 && i <= 8) || (i >= 11 && i <= 14);
        if (texels) EXPECT_NE(csv[i].find(",FAIL,"), std::string::npos) << csv[i];
        if (i <= 4) EXPECT_NE(csv[i].find(",PASS,"), std::string::npos) << csv[i];
    }
}

// The gates in their order, and what each answered.
std::string& GateLog() {
    // Shared by the gates, which have no other way to report back. It is cleared before each row.
    static std::string log;
    return log;
}
// Letter and answer are template arguments, so each use is a plain function without state that
// fits a slot.
template <char Name, bool Answer> bool Gate(const SelfTestRun&) {
    GateLog() += Name;
    return Answer;
}

// The letters in the log show which gates were asked and in what order. A gate that answers true
// ends the search, so "rp" means that the print gate was not reached; an empty slot is passed
// over.
TEST(RenderGatesTest, TheGatesAreTriedInOrderUntilOneStarts) {
    EnvGuard env;
    // With the variable unset, the render run itself cannot start, so the result depends on the
    // gates alone.
    env.Set("ORVOCAD_RUN_RENDER_TESTS", nullptr);
    SelfTestRunnerSlots& runners = SelfTestRunners();
    // The slots are shared by the whole program, so a copy is kept and written back for the tests
    // that follow.
    const SelfTestRunnerSlots saved = runners;
    struct Row {
        SelfTestGate roundTrip, performance, print;
        const char* log;
        bool started;
    };
    for (const Row& row : {
             Row{Gate<'r', false>, Gate<'p', false>, Gate<'x', false>, "rpx", false},
             Row{Gate<'r', false>, Gate<'p', true>, Gate<'x', false>, "rp", true},
             Row{nullptr, nullptr, Gate<'x', true>, "x", true},
             Row{nullptr, nullptr, nullptr, "", false},
         }) {
        runners.roundTripGate = row.roundTrip;
        runners.performanceGate = row.performance;
        runners.printGate = row.print;
        GateLog().clear();
        EXPECT_EQ(RunRenderTestsIfRequested(SelfTestRun{}), row.started) << row.log;
        EXPECT_EQ(GateLog(), row.log);
    }
    runners = saved;
}

// The edit command tests' slot, as the run hands over to it.
std::string& EditLog() {
    static std::string log;
    return log;
}
// Takes the place of the edit command tests. It notes the folder it was given and whether the
// window was maximised by then, and reports one pass out of one.
int RecordEditRun(CCadView* view, const QString& folder, int& passes, int& total) {
    EditLog() = folder.toStdString() + (view && view->window()->isMaximized() ? " maximised" : "");
    passes = total = 1;
    return 0;
}

// Does not start the program in its set-up: the request is read during the start, so the variable
// and the slots must be in place before StartApp.
class RenderStartTest : public RunningAppFixture {
protected:
    EnvGuard env;
};

TEST_F(RenderStartTest, TheRunPassesEveryCellThenHandsOverAndCloses) {
    SelfTestRunnerSlots& runners = SelfTestRunners();
    const SelfTestRunnerSlots saved = runners;
    // Empties the slots first, so that nothing but the recorder can be called after the render
    // run.
    runners = SelfTestRunnerSlots{};
    runners.editCommandTests = RecordEditRun;
    EditLog().clear();
    const std::string out = folder.File("render");
    env.Set("ORVOCAD_RUN_RENDER_TESTS", out.c_str());
    StartApp();
    const std::vector<std::string> report = Lines(ReadAll(out + "/report.md"));
    ASSERT_FALSE(report.empty());
    // Five objects with 8 fill cases make 40 cells for each renderer, and so 80 pictures. The
    // whole report is printed when the totals differ.
    EXPECT_EQ(report.back(), "GDI: 40 of 40 pass. Direct2D: 40 of 40 pass.") << ReadAll(out + "/report.md");
    int pictures = 0;
    // The checker is a picture that the run writes for its own use, so it is left out of the
    // count.
    for (const auto& entry : std::filesystem::directory_iterator(out))
        if (entry.path().extension() == ".png" && entry.path().filename() != "texture_checker.png")
            ++pictures;
    EXPECT_EQ(pictures, 80);
    EXPECT_TRUE(std::filesystem::exists(out + "/block_7_d2d.png"));
    EXPECT_TRUE(EditLog().empty()); // the edit tests wait for the window
    // The hand-over and the closing happen in the message loop after the start. The loop ends as
    // soon as the window is gone and gives up after 100 turns, so a window that stays open fails
    // the test instead of hanging it.
    for (int i = 0; i < 100 && app.MainFrame()->isVisible(); ++i)
        PumpMessages(50);
    EXPECT_EQ(EditLog(), out + " maximised");
    EXPECT_FALSE(app.MainFrame()->isVisible());
    // The sample objects must not count as changes to the user's document.
    EXPECT_FALSE(app.Document()->IsModified());
    runners = saved;
}
} // namespace
