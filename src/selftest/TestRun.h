#pragma once
// Whether this run is one of the built-in self-test runs, and the variables
// that switch the runs on.

#include <string>

// True when ORVOCAD_RUN_UI_TESTS, ORVOCAD_RUN_RENDER_TESTS, ORVOCAD_RUN_DXF_TESTS,
// ORVOCAD_RUN_PERF_TESTS or ORVOCAD_RUN_PRINT_TESTS is set and not empty.
// Read afresh at every call.
bool IsTestRun();

// The value of a run variable (a run's output folder) as given; empty, which
// means off, when it is unset or empty.
std::string RunVariable(const char* name);

// A file of a run's folder.
std::string RunFile(const std::string& folder, const std::string& name);
