/*
 * Fills the table of runners on the first call of SelfTestRunners and returns the same object by
 * reference from then on, so a slot swapped by a caller stays swapped until it is put back.
 */
#include "selftest/Runners.h"

#include "selftest/EditCommandTests.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/runs/PerfRun.h"
#include "selftest/runs/RoundTripRun.h"

SelfTestRunnerSlots& SelfTestRunners() {
    static SelfTestRunnerSlots runners = [] {
        SelfTestRunnerSlots filled;
        // Each run that is built sets its slot here.
        filled.editCommandTests = RunEditCommandTests;
        filled.uiEditCommandTests = RunUIEditCommandTests;
        filled.roundTripGate = StartDxfTestsIfRequested;
        filled.performanceGate = StartPerfTestsIfRequested;
        filled.uiCommandTests = RunUICommandTests;
        return filled;
    }();
    return runners;
}
