#pragma once
// The performance run: with ORVOCAD_RUN_PERF_TESTS naming an output folder
// the program times its repaints, drags, tools, file round trips and big
// drawings in the real window, writes perf_progress.log, perf_<renderer>.md
// and .csv and scale_<renderer>.md there, and closes. ORVOCAD_PERF_LOG must
// name the performance log the drawing passes are timed from.

struct SelfTestRun;

// Starts nothing when ORVOCAD_RUN_PERF_TESTS is unset or empty; else makes
// the folder, starts a fresh progress log, arms the run 1500 ms on and
// answers true.
bool StartPerfTestsIfRequested(const SelfTestRun& run);
// The whole run, from the armed timer; it ends the program: status 0 after
// a complete run, 1 when the performance log is not set or a report could
// not be written.
void PerfTestsTimerProc();
