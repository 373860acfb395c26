/*
 * Starts the performance run and takes it from the environment variables to the end of the
 * program. The start function stores the run and its folder in one static state and arms a timer;
 * the timer's function reads them back, builds a Runner, runs the selected series, writes the
 * reports and closes with success or failure. The state has to be set before the timer fires.
 */
#include "selftest/runs/PerfRun.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "platform/format.h"
#include "platform/message_pump.h"
#include "selftest/StartSequence.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "selftest/runs/PerfRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <string>

namespace {
struct PerfRunState {
    SelfTestRun run;
    std::string folder;
};

// The timer's callback captures nothing, so run and folder are handed over through this one
// object.
PerfRunState& State() {
    static PerfRunState state;
    return state;
}

// The empty series runs whatever the filter says. The others run when the filter is empty or
// contains their word, so "tool,closed" runs the tool series and the three closed kinds.
void RunSeries(Runner& runner) {
    const std::string filter = RunVariable("ORVOCAD_PERF_ONLY");
    runner.emptySeries();
    if (SeriesSelected(filter, "spline")) runner.splineSeries();
    if (SeriesSelected(filter, "tool")) runner.toolSeries();
    if (SeriesSelected(filter, "circle"))
        for (int kind = 0; kind < 3; ++kind)
            runner.circleSeries(kind);
    if (SeriesSelected(filter, "many")) runner.manyObjectsSeries();
    // Minutes of big drawings: only when asked for by name.
    if (filter.find("scale") != std::string::npos) runner.scaleSeries();
    if (SeriesSelected(filter, "ovd")) {
        // An exception here is logged and stops only this series; the closed splines and the
        // reports still follow.
        try {
            runner.nativeFileSeries();
        } catch (const std::exception& e) {
            runner.log(std::string("ovd: exception: ") + e.what());
        }
    }
    if (SeriesSelected(filter, "closed"))
        for (int kind = 0; kind < 3; ++kind)
            runner.closedSplineSeries(kind);
}
} // namespace

bool StartPerfTestsIfRequested(const SelfTestRun& run) {
    const std::string folder = RunVariable("ORVOCAD_RUN_PERF_TESTS");
    if (folder.empty()) return false;
    // mkdir makes only the last folder of the path, so its parent must exist.
    QDir().mkdir(QString::fromStdString(folder));
    // Log lines are appended, so an earlier run's file would otherwise continue into this one.
    QFile::remove(QString::fromStdString(RunFile(folder, "perf_progress.log")));
    State() = {run, folder};
    // If this object is destroyed before the time is up, Qt drops the call.
    QObject* context = run.frame ? static_cast<QObject*>(run.frame) : QCoreApplication::instance();
    QTimer::singleShot(1500, context, [] { PerfTestsTimerProc(); });
    return true;
}

void PerfTestsTimerProc() {
    const SelfTestRun run = State().run;
    const std::string folder = State().folder;
    if (!ShowRunWindow(run, "the performance run")) return;
    PumpMessages(500);
    Runner runner(run, folder);
    EnsureCheckerTexture(runner.texturePath);
    if (runner.perfLogPath.empty()) {
        // Without the log no drawing pass can be timed: every wait would run
        // to its limit and the reports would say nothing.
        const std::string line = "ORVOCAD_PERF_LOG is not set: drawing passes cannot be timed";
        runner.log(line);
        CloseAfterFailedRun(run, line);
        return;
    }
    runner.log(Format("start %s, visible world %.0f,%.0f .. %.0f,%.0f", runner.renderer.c_str(),
                      runner.visible.minX, runner.visible.minY, runner.visible.maxX, runner.visible.maxY));
    RunSeries(runner);
    // The result is not looked at here because the first path that failed stays in writeFailure,
    // which is tested after the drawing has been emptied.
    runner.writeReports();
    runner.clear();
    runner.log("done");
    if (CDraw* drawing = runner.drawing()) drawing->ClearUndoHistory();
    if (!runner.writeFailure.empty()) {
        CloseAfterFailedRun(run, "the performance run could not write " + runner.writeFailure);
        return;
    }
    CloseAfterRun(run);
}
