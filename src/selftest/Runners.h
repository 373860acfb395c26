#pragma once
// The runs that the start sequence's render and UI runs hand over to, each
// filled in where the run is built (Runners.cpp). An empty slot is skipped:
// a gate that is not there starts nothing, a runner that is not there runs no
// cases.

class CCadView;
class QString;
struct SelfTestRun;

// Runs its cases into folder (no trailing separator); sets passes and total
// (0 first) and returns the number of failed cases.
using SelfTestRunner = int (*)(CCadView* view, const QString& folder, int& passes, int& total);
// Answers whether it started its run (the run then owns the process).
using SelfTestGate = bool (*)(const SelfTestRun& run);

struct SelfTestRunnerSlots {
    // Tried first by the render run, in this order.
    SelfTestGate roundTripGate = nullptr;
    SelfTestGate performanceGate = nullptr;
    SelfTestGate printGate = nullptr;
    // After the render tests, through the drawing's own edit operations.
    SelfTestRunner editCommandTests = nullptr;
    // After the UI run's colour tests: the command cases, then the node
    // commands through the window.
    SelfTestRunner uiCommandTests = nullptr;
    SelfTestRunner uiEditCommandTests = nullptr;
};

// Runs the slot's runner when it is set, with passes and total from 0; an
// exception escaping it ends that runner only, so the run still closes.
void RunSlot(SelfTestRunner runner, CCadView* view, const QString& folder);

// The program's slots; tests may swap a slot and must put it back.
SelfTestRunnerSlots& SelfTestRunners();
