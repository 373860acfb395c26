/*
 * Runs the performance tests on a started application, either in parts through a Runner made by
 * the test or as a whole through the event loop. Environment variables steer the run, so the tests
 * set them through the guard before they arm the run or call a series. What happened is read back
 * from the exit status, the runner's rows and the report and progress files in the output folder.
 * A whole run is only armed by StartPerfTestsIfRequested and does its work once the event loop
 * turns.
 */
#include "selftest/runs/PerfRun.h"

#include "app/running_app.h"
#include "figures/base/CFigure.h"
#include "geometry/CAABB.h"
#include "geometry/perf_log.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/Runners.h"
#include "selftest/env_guard.h"
#include "selftest/runs/PerfRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {
std::string ReadText(const std::string& path) {
    // A file that cannot be opened reads as empty text, so a missing report fails the searches in
    // the tests.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PerfRunTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        // The drawing passes are timed from the performance log.
        env.Set("ORVOCAD_PERF_LOG", folder.File("perf.log").c_str());
        ResetPerfLog();
        StartApp();
    }
    void TearDown() override { ResetPerfLog(); }

    SelfTestRun Run() { return {View(), app.Document(), app.MainFrame()}; }
    std::string Out(const std::string& name) { return folder.File("out") + "/" + name; }

    // Arms the run on the real frame and runs the event loop until the run
    // ends it: its status, or 0 once the frame closed.
    int RunToTheEnd() {
        EXPECT_TRUE(StartPerfTestsIfRequested(Run()));
        QTimer watch;
        // A finished run closes the frame, which is looked for every 100 ms and ends the loop with
        // 0. A run that fails ends the loop itself with its own status.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (!app.MainFrame()->isVisible()) QCoreApplication::exit(0);
        });
        watch.start(100);
        // A run that hangs ends after 170 seconds with 99, a status that no test expects, so it
        // fails and does not block the tests after it.
        QTimer::singleShot(170000, [] { QCoreApplication::exit(99); });
        return QApplication::exec();
    }

    // Puts the variables back when the fixture is destroyed, which is after TearDown, so the log
    // is reset there with the test's settings still in force.
    EnvGuard env;
};

TEST_F(PerfRunTest, StartsOnlyWithAFolder) {
    EXPECT_EQ(SelfTestRunners().performanceGate, &StartPerfTestsIfRequested);
    // Null unsets the variable and the next case sets it to empty text; both must leave the run
    // unarmed.
    env.Set("ORVOCAD_RUN_PERF_TESTS", nullptr);
    EXPECT_FALSE(StartPerfTestsIfRequested(Run()));
    env.Set("ORVOCAD_RUN_PERF_TESTS", "");
    EXPECT_FALSE(StartPerfTestsIfRequested(Run()));

    // A progress log of an earlier run goes; the folder is made.
    const std::string out = folder.File("out");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(out)));
    AppendPerfLog(out, "old line");
    env.Set("ORVOCAD_RUN_PERF_TESTS", out.c_str());
    EXPECT_TRUE(StartPerfTestsIfRequested(Run()));
    // The event loop has not run here, so the old log was removed by the start call itself and not
    // by the run.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Out("perf_progress.log"))));
}

TEST_F(PerfRunTest, MixedDrawingHasItsKindsOnTheGrid) {
    Runner runner(Run(), folder.Path().string());
    ASSERT_EQ(runner.buildMixed(16, -1), 16);
    ASSERT_EQ(Count(), 16);
    const MixedGrid grid = MixedGridOf(runner.visible, 16);
    // Rectangles and splines each appear twice in a row, so the class name alone cannot tell a
    // pair apart. The checks after the loop do: figure 1 is half opaque and 2 has a texture,
    // figure 3 is filled and 4 is not.
    const char* const names[] = {"CCercle", "CRectangle", "CRectangle", "CBezier",
                                 "CBezier", "CLine",      "CTextCad",   "CLibS"};
    for (int i = 0; i < 16; ++i) {
        CFigure* figure = Figure(i);
        EXPECT_EQ(figure->GetClassName(), names[i % 8]) << i;
        if (i % 8 == 6) continue; // a text's box is its frame's
        const CVector centre = figure->GetBoundingBox().Center();
        // The test works out the same grid from the runner's visible area, and each figure may be
        // off its cell's centre by 5 % of the cell.
        EXPECT_NEAR(centre.x, grid.centreX(i), 0.05 * grid.cw) << i;
        EXPECT_NEAR(centre.y, grid.centreY(i), 0.05 * grid.ch) << i;
    }
    EXPECT_DOUBLE_EQ(Figure(1)->GetExportStyle().opacity, 0.5);
    EXPECT_TRUE(Figure(2)->HasTexture());
    EXPECT_TRUE(Figure(3)->GetExportStyle().filled);
    EXPECT_FALSE(Figure(4)->GetExportStyle().filled);

    // A kind beyond the table builds blocks.
    runner.clear();
    ASSERT_EQ(Count(), 0);
    runner.buildMixed(4, 9);
    ASSERT_EQ(Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Figure(i)->GetClassName(), "CLibS");
}

TEST_F(PerfRunTest, FileOfAnotherBuildThatCannotBeReadIsANote) {
    Runner runner(Run(), folder.Path().string());
    runner.buildMixed(16, -1);
    const std::string good = folder.File("good.ovd");
    std::string error;
    ASSERT_TRUE(runner.saveNative(good, error)) << error;
    // As the series does: the texts laid out by a repaint first.
    runner.redrawNow();
    runner.pump(100);
    // Taken after the repaint, so that it describes laid-out texts, as the dump made after opening
    // the file does.
    const std::string snapshot = runner.dumpFigures();
    const std::string bytes = ReadText(good);
    const std::string truncated = WriteTestFile("truncated.ovd", bytes.substr(0, bytes.size() / 2));
    const std::string text = WriteTestFile("plain.ovd", "not a drawing\n");
    std::string crlf;
    // Each line feed becomes a carriage return and a line feed. The snapshot must still count as
    // the same, so the comparison may not depend on the kind of line end.
    for (char c : snapshot)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The same bytes under another name, with a snapshot beside them. The test writes none for
    // good.ovd, so the two last cases differ in their note although the drawing is equal.
    const std::string same = WriteTestFile("same.ovd", bytes);
    WriteTestFile("same.ovd.txt", crlf);

    struct Case {
        std::string path;
        const char* note;
    };
    const Case cases[] = {{folder.File("missing.ovd"), "cannot open the file"},
                          {truncated, "cannot open the file"},
                          {text, "cannot open the file"},
                          {good, "16 objects; DIFFERENT from the saved snapshot (see .opened.txt); "},
                          {same, "16 objects; same as saved; "}};
    for (const Case& c : cases) {
        env.Set("ORVOCAD_PERF_OVD_OPEN", c.path.c_str());
        // The runner is used again for each file, so the old row is dropped and exactly one new
        // one is expected, also when the file cannot be read.
        runner.results.clear();
        runner.nativeFileSeries();
        ASSERT_EQ(runner.results.size(), 1u) << c.path;
        EXPECT_EQ(runner.results[0].note.rfind(c.note, 0), 0u) << c.path << ": " << runner.results[0].note;
    }
    // The dump of the opened drawing equals the one taken before, so saving and opening kept the
    // figures although the note says DIFFERENT.
    EXPECT_EQ(ReadText(good + ".opened.txt"), snapshot);
}

TEST_F(PerfRunTest, ScaleSeriesStopsAtHalfTheRamOrOverBudget) {
    env.Set("ORVOCAD_PERF_SCALE_TYPES", "0");
    env.Set("ORVOCAD_PERF_SCALE_KIND", nullptr);
    struct Case {
        const char* sizes;
        double memoryLimitMB, budgetMs;
        const char* row; // of the first size
    };
    // A memory limit of 0 is passed at once, but building stops only at 1023 objects, so the first
    // size has to be larger than that. In the second case memory never stops the build, and a
    // budget of 0 makes the first redraw too slow.
    const Case cases[] = {
        {"2000,40", 0, 60000, "| 2000 | stopped building at 1023 objects: over half the RAM |\n"},
        {"8,40", 1e12, 0,
         "|  | - | - |  | - | - | - | - | - | - | - | GDI n/a, USER n/a | redraw over budget;  |\n"}};
    for (const Case& c : cases) {
        env.Set("ORVOCAD_PERF_SCALE_SIZES", c.sizes);
        Runner runner(Run(), folder.Path().string());
        runner.memoryLimitMB = c.memoryLimitMB;
        runner.scaleBudget = c.budgetMs;
        runner.scaleSeries();
        const std::string report = ReadText(folder.File("scale_" + runner.renderer + ".md"));
        EXPECT_NE(report.find(c.row), std::string::npos) << report;
        // Skipping follows the order of the list and not the values: 40 is skipped after 2000 as
        // well as after 8.
        EXPECT_NE(report.find("| 40 | skipped (smaller size over budget) |\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("## Memory per object"), std::string::npos);
    }
}

TEST_F(PerfRunTest, RunWithoutThePerformanceLogFails) {
    env.Set("ORVOCAD_RUN_PERF_TESTS", folder.File("out").c_str());
    env.Set("ORVOCAD_PERF_LOG", nullptr);
    EXPECT_EQ(RunToTheEnd(), 1);
    // The whole file is compared, so this is its only line and the run stopped before it logged
    // any measurement.
    EXPECT_EQ(ReadText(Out("perf_progress.log")),
              "ORVOCAD_PERF_LOG is not set: drawing passes cannot be timed\n");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Out("perf_gdi.md"))));
}

TEST_F(PerfRunTest, RunThatCannotWriteItsReportsFails) {
    // A file where the folder should be.
    const std::string blocked = WriteTestFile("blocked", "");
    env.Set("ORVOCAD_RUN_PERF_TESTS", blocked.c_str());
    env.Set("ORVOCAD_PERF_ONLY", "baseline only");
    EXPECT_EQ(RunToTheEnd(), 1);
}

TEST_F(PerfRunTest, SmallScaleRunWritesItsReports) {
    env.Set("ORVOCAD_RUN_PERF_TESTS", folder.File("out").c_str());
    env.Set("ORVOCAD_PERF_ONLY", "scale");
    env.Set("ORVOCAD_PERF_SCALE_SIZES", "40");
    env.Set("ORVOCAD_PERF_SCALE_TYPES", "0");
    ASSERT_EQ(RunToTheEnd(), 0);
    // The run fills the drawing with figures of its own, yet it must not leave the document marked
    // as changed.
    EXPECT_FALSE(app.Document()->IsModified());
    // The report names and the first CSV column carry the renderer, which depends on the machine,
    // so it is asked for and not written as a fixed name.
    const std::string renderer = UseDirect2D() ? "d2d" : "gdi";
    const std::string csv = ReadText(Out("perf_" + renderer + ".csv"));
    // The empty drawing is measured although the filter names only "scale".
    EXPECT_NE(csv.find("\n" + renderer + ",\"empty drawing\",\"-\","), std::string::npos) << csv;
    const std::string scale = ReadText(Out("scale_" + renderer + ".md"));
    EXPECT_NE(scale.find("\n| 40 | "), std::string::npos) << scale;
    // After a pan, the picture on the screen must equal a complete redraw pixel for pixel; one
    // left-over strip would give a count above 0.
    EXPECT_NE(scale.find("pan picture differs from a full redraw in 0 pixels, 0 by more than a pixel; "),
              std::string::npos)
        << scale;
    EXPECT_NE(scale.find("click picture differs from a full redraw in 0 pixels; "), std::string::npos)
        << scale;
    const std::string log = ReadText(Out("perf_progress.log"));
    EXPECT_EQ(log.rfind("start " + renderer + ", visible world ", 0), 0u) << log;
    // This line shows that the run got to its end and was not merely closed on the way.
    EXPECT_NE(log.find("\ndone\n"), std::string::npos) << log;
}
} // namespace
