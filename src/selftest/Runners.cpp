#include "selftest/Runners.h"

SelfTestRunnerSlots& SelfTestRunners() {
    static SelfTestRunnerSlots slots = [] {
        SelfTestRunnerSlots filled;
        // Each run that is built sets its slot here.
        return filled;
    }();
    return slots;
}
