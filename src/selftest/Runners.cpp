#include "selftest/Runners.h"

#include "selftest/EditCommandTests.h"

SelfTestRunnerSlots& SelfTestRunners() {
    static SelfTestRunnerSlots runners = [] {
        SelfTestRunnerSlots filled;
        // Each run that is built sets its slot here.
        filled.editCommandTests = RunEditCommandTests;
        filled.uiEditCommandTests = RunUIEditCommandTests;
        return filled;
    }();
    return runners;
}
