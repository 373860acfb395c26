#include "selftest/Runners.h"

#include "selftest/UiCommandRunner.h"

SelfTestRunnerSlots& SelfTestRunners() {
    static SelfTestRunnerSlots slots = [] {
        SelfTestRunnerSlots filled;
        // Each run that is built sets its slot here.
        filled.uiCommandTests = RunUICommandTests;
        return filled;
    }();
    return slots;
}
