#include "selftest/Runners.h"

#include "selftest/UiCommandRunner.h"

SelfTestRunnerSlots& SelfTestRunners() {
    static SelfTestRunnerSlots runners = [] {
        SelfTestRunnerSlots filled;
        // Each run that is built sets its slot here.
        filled.uiCommandTests = RunUICommandTests;
        return filled;
    }();
    return runners;
}
