/*
 * Lets one self-test run start per process, until ResetStartSequence, and gives runs their delayed
 * steps and their endings. RunStartSequence asks the runs in turn and stops at the first that
 * answers true. Later steps go through ArmRunStep, and a run ends in CloseAfterRun or
 * CloseAfterFailedRun.
 */
#include "selftest/StartSequence.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "selftest/Runners.h"
#include "selftest/TestDrawings.h"
#include "selftest/TestHelpers.h"
#include "view/CCadView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdio>

namespace {
bool& Started() {
    static bool started = false;
    return started;
}
} // namespace

void RunStartSequence(const SelfTestRun& run) {
    // A later initial update (File > New or Open during a run) arms nothing.
    if (Started()) return;
    // Set before the runs are asked, so a call made while one of them is starting returns at once.
    Started() = true;
    if (MakeTestDrawingsIfRequested(run)) return;
    if (RunRenderTestsIfRequested(run)) return;
    StartUITestsIfRequested(run);
}

void ResetStartSequence() {
    Started() = false;
}

void ArmRunStep(const SelfTestRun& run, int milliseconds, std::function<void(const SelfTestRun&)> step) {
    if (!run.frame) {
        CloseAfterRun(run);
        return;
    }
    // The view can be destroyed before the timer fires; the QPointer is then null, while the
    // pointer in the copied run would dangle. The frame is the timer's context, so the step is
    // dropped if the frame goes.
    QPointer<CCadView> view(run.view);
    QTimer::singleShot(milliseconds, run.frame, [run, view, step = std::move(step)] {
        SelfTestRun live = run;
        live.view = view.data();
        step(live);
    });
}

void CloseAfterRun(const SelfTestRun& run) {
    if (run.doc) run.doc->SetModifiedFlag(false);
    if (!run.frame) return;
    QPointer<CMainFrame> frame(run.frame);
    // The zero delay lets the calling step return before the frame closes.
    QTimer::singleShot(0, run.frame, [frame] {
        if (frame) frame->close();
    });
}

void CloseAfterFailedRun(const SelfTestRun& run, const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (run.doc) run.doc->SetModifiedFlag(false);
    QCoreApplication::exit(1);
}

bool ShowRunWindow(const SelfTestRun& run, const std::string& runName) {
    if (run.view == nullptr || run.doc == nullptr || run.doc->Drawing() == nullptr) {
        CloseAfterFailedRun(run, runName + " has no view to work on");
        return false;
    }
    if (run.frame) {
        run.frame->showMaximized();
        BringToForeground(run.frame);
    }
    return true;
}

void RunSlot(SelfTestRunner runner, CCadView* view, const QString& folder) {
    if (!runner || !view) return;
    int passes = 0, total = 0;
    try {
        runner(view, folder, passes, total);
    } catch (...) {
        // Its report says how far it came; the closing step must still run.
    }
}
