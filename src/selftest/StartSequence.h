#pragma once
// The start of a built-in self-test run, from the view's first initial
// update, and the step that ends every run.

#include <functional>
#include <string>

class CCadDoc;
class CCadView;
class CMainFrame;

// What a run works on: the program's one view, its document and main frame.
struct SelfTestRun {
    CCadView* view = nullptr;
    CCadDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
};

// The test drawings, else the render tests (with the round-trip, performance
// and print runs before them), else the UI tests; each step answers whether
// it started its run. Only the first call of a process starts anything: one
// start of the program is one run.
void RunStartSequence(const SelfTestRun& run);
// For tests: the next call starts again.
void ResetStartSequence();

bool RunRenderTestsIfRequested(const SelfTestRun& run);
bool StartUITestsIfRequested(const SelfTestRun& run);

// A later step of a run, once the event loop has run for the milliseconds
// (the window up): the run's view then, null when it went away. Without a
// main frame nothing is armed and the run ends at once.
void ArmRunStep(const SelfTestRun& run, int milliseconds, std::function<void(const SelfTestRun&)> step);

// Ends a run: the document is marked not modified and the main frame closes
// through its normal close once the event loop runs again.
void CloseAfterRun(const SelfTestRun& run);
// Ends a run that could not do its work: the line on standard error, the
// document marked not modified and the program's exit with status 1.
void CloseAfterFailedRun(const SelfTestRun& run, const std::string& line);
// The start of a run's timer step: false, after CloseAfterFailedRun with
// "<run> has no view to work on", without a view, document or drawing;
// otherwise the main frame shown maximised in front, and true.
bool ShowRunWindow(const SelfTestRun& run, const std::string& runName);
