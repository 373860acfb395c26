/*
 * Runs RunUITests in the started program and checks its Markdown report, its pictures and what it
 * calls afterwards. The global runner slots are replaced by stubs that append a word to a shared
 * log, so the order of the calls can be compared as one string. A test calls Run with a mode and a
 * list of objects, gets the lines of the report back and picks the table's case lines with Rows.
 * The run closes the main window, so a second run in the same test has to show it again first.
 */
#include "selftest/UITests.h"

#include "app/running_app.h"
#include "selftest/RenderTests.h"
#include "selftest/Runners.h"
#include "selftest/StartSequence.h"
#include "selftest/TestHelpers.h"
#include "selftest/env_guard.h"
#include "selftest/report_files.h"
#include "ui/CModernSwatches.h"
#include "ui/classic/CColorD.h"
#include "ui/classic/CPattern.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {
// The runners after the colour tests, as the run hands over to them.
std::string& RunnerLog() {
    // The stubs are free functions without access to the fixture, so the log is a static. It
    // outlives a test, which is why SetUp clears it.
    static std::string log;
    return log;
}
int RecordCommands(CCadView*, const QString&, int& passes, int& total) {
    RunnerLog() += "commands ";
    passes = total = 0;
    return 0;
}
int ThrowInCommands(CCadView*, const QString&, int&, int&) {
    // Written before the throw, so the log proves that the runner was reached.
    RunnerLog() += "thrown ";
    throw std::runtime_error("injected");
}
int RecordEdits(CCadView*, const QString&, int& passes, int& total) {
    RunnerLog() += "edits ";
    passes = total = 0;
    return 0;
}

class UiRunTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        // Kept before the slots are emptied, as TearDown has to put the real runners back for
        // later tests in this process.
        saved = SelfTestRunners();
        SelfTestRunners() = SelfTestRunnerSlots{};
        SelfTestRunners().uiCommandTests = RecordCommands;
        SelfTestRunners().uiEditCommandTests = RecordEdits;
        RunnerLog().clear();
        // The user has one texture, so the strip shows a texture chip.
        const std::string textures = folder.File("textures");
        std::filesystem::create_directories(textures);
        EnsureCheckerTexture(textures + "/seed.png");
        // Set before the start, so the program comes up with this folder and not with the textures
        // of the user's own account.
        env.Set("ORVOCAD_USER_TEXTURE_DIR", textures.c_str());
        StartApp();
        // Set after the start, so the start sequence arms nothing of its own.
        out = folder.File("ui");
        env.Set("ORVOCAD_RUN_UI_TESTS", out.c_str());
    }
    void TearDown() override {
        SelfTestRunners() = saved;
        RunningAppFixture::TearDown();
    }
    // The run over the objects; the lines of its report.
    std::vector<std::string> Run(const char* only, const std::vector<RenderTestObject>& objects) {
        env.Set("ORVOCAD_UI_TESTS_ONLY", only);
        RunUITests(SelfTestRun{View(), app.Document(), app.MainFrame()}, out, objects);
        // Lets what the run has queued finish before the report is read and the window is looked
        // at.
        QApplication::processEvents();
        return Lines(ReadAll(ReportPath()));
    }
    // The name of the report depends on the renderer used. If neither file exists the last name is
    // returned, which leads to no lines, and callers take that as "no report".
    std::string ReportPath() {
        for (const char* name : {"/ui_d2d.md", "/ui_gdi.md"})
            if (std::filesystem::exists(out + name)) return out + name;
        return out + "/ui_none.md";
    }
    std::vector<std::string> Rows(const std::vector<std::string>& report) {
        std::vector<std::string> rows;
        // Keeps table lines, but not the heading or the separator below it.
        for (const std::string& line : report)
            if (line.rfind("| ", 0) == 0 && line.rfind("| Object", 0) != 0 && line.rfind("| ---", 0) != 0)
                rows.push_back(line);
        return rows;
    }
    EnvGuard env;
    SelfTestRunnerSlots saved;
    std::string out;
};

TEST_F(UiRunTest, TheTextureCasesPassThroughTheWindowAndAnExceptionFailsOneCase) {
    int calls = 0;
    // A copy, because the list of objects is shared and must keep its own make function.
    RenderTestObject rectangle = RenderTestObjects()[0];
    // Taken by value before make is replaced; calling rectangle.make inside the lambda would call
    // the lambda itself.
    const auto make = rectangle.make;
    rectangle.make = [&calls, make]() -> std::unique_ptr<CFigure> {
        // Only the first call throws, so the first case fails and the other seven show that the
        // run goes on.
        if (calls++ == 0) throw std::runtime_error("injected");
        return make();
    };
    const std::vector<std::string> report = Run("textures", {rectangle});
    ASSERT_FALSE(report.empty()) << "no report";
    const std::vector<std::string> rows = Rows(report);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "| rectangle | solid colour | ERROR: exception while driving the case |");
    // " PASS |" is 7 characters long, so this compares the end of the row.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].substr(rows[i].size() - 7), " PASS |") << rows[i];
    EXPECT_EQ(report.back(), "7 of 8 pass.") << ReadAll(ReportPath());
    // Cases are numbered from 0, so 7 is the last of the eight. The name holds the first five
    // letters of "rectangle", and the ending depends on the renderer.
    EXPECT_TRUE(std::filesystem::exists(out + "/ui_recta_7_d2d.png") ||
                std::filesystem::exists(out + "/ui_recta_7_gdi.png"));
    EXPECT_EQ(Count(), 0); // each case took its figure away
    EXPECT_TRUE(Drawing()->m_showAxes);
    EXPECT_EQ(RunnerLog(), ""); // textures only
    EXPECT_FALSE(app.MainFrame()->isVisible());
}

TEST_F(UiRunTest, TheClassicColourBarGivesTheColour) {
    app.MainFrame()->ShowClassicToolbars(true);
    QApplication::processEvents();
    const std::vector<std::string> report = Run("textures", {RenderTestObjects()[0]});
    // The line at index 4 is read next, so at least five are needed.
    ASSERT_GT(report.size(), 4u);
    // Only the beginning is compared, since the colour depends on the swatch that was found.
    EXPECT_EQ(report[4].rfind("Colour-bar swatch used: #", 0), 0u) << report[4];
    const std::vector<std::string> rows = Rows(report);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "| rectangle | solid colour | PASS |");
    EXPECT_EQ(rows[1], "| rectangle | colour, 50% transparency | PASS |");
}

TEST_F(UiRunTest, WithoutAnyChipEveryCaseFailsAtTheColour) {
    // The strip's dock and the classic bars put away.
    for (QWidget* bar :
         {app.MainFrame()->Swatches()->parentWidget(), static_cast<QWidget*>(app.MainFrame()->ColourBar()),
          static_cast<QWidget*>(app.MainFrame()->PatternBar())})
        bar->hide();
    const std::vector<std::string> report = Run("textures", {RenderTestObjects()[0]});
    ASSERT_GT(report.size(), 4u);
    EXPECT_EQ(report[4], "Colour-bar swatch used: none found. Pattern button: none found.");
    const std::vector<std::string> rows = Rows(report);
    ASSERT_EQ(rows.size(), 8u);
    // Searched for within the row, as further messages may follow this one.
    for (const std::string& row : rows)
        EXPECT_NE(row.find("| FAIL: no colour swatch; "), std::string::npos) << row;
    EXPECT_EQ(report.back(), "0 of 8 pass.");
    EXPECT_FALSE(AnswerTransparencyDialog()); // none is shown
    EXPECT_FALSE(app.MainFrame()->isVisible());
}

TEST_F(UiRunTest, TheModesChooseWhatRunsAfterTheColourTests) {
    struct Row {
        const char* only;
        SelfTestRunner commands;
        const char* runners;
        bool report;
    };
    for (const Row& row :
         {Row{"", RecordCommands, "commands edits ", true},
          Row{"commands", RecordCommands, "commands ", false}, Row{"textures", RecordCommands, "", true},
          Row{"", ThrowInCommands, "thrown edits ", true}}) {
        // A report left from the row before would be found by ReportPath and make the mode without
        // a report fail.
        std::filesystem::remove_all(out);
        RunnerLog().clear();
        SelfTestRunners().uiCommandTests = row.commands;
        // The previous run closed the window; without this the visibility check at the end would
        // hold by itself.
        app.MainFrame()->show();
        const std::vector<std::string> report = Run(row.only, {});
        // "thrown edits " shows that an exception in one runner does not keep the next from being
        // called.
        EXPECT_EQ(RunnerLog(), row.runners) << row.only;
        EXPECT_EQ(!report.empty(), row.report) << row.only;
        if (row.report) EXPECT_EQ(report.back(), "0 of 0 pass.");
        EXPECT_FALSE(app.MainFrame()->isVisible()) << row.only;
    }
}

TEST_F(UiRunTest, TheClickPointsLieOnTheOutlines) {
    const auto& objects = RenderTestObjects();
    struct Row {
        std::size_t object;
        double x, y;
    };
    // The first number is an index into the list of objects. The coordinates are compared exactly,
    // so the points have to come out without rounding errors.
    for (const Row& row : {Row{0, 150, 100}, Row{1, 100, 0}, Row{2, 110, 0}, Row{4, 150, 100}}) {
        const CVector at = OutlineClickPoint(objects[row.object]);
        EXPECT_EQ(at.x, row.x) << objects[row.object].name;
        EXPECT_EQ(at.y, row.y) << objects[row.object].name;
    }
}
} // namespace
