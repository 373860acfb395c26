#include "selftest/Runners.h"

SelfTestRunnerSlots& SelfTestRunners() {
    static SelfTestRunnerSlots runners = [] {
        SelfTestRunnerSlots filled;
        // Each run that is built sets its slot here.
        return filled;
    }();
    return runners;
}
