#pragma once
// Whether this run is one of the built-in self-test runs: true when
// ORVOCAD_RUN_UI_TESTS, ORVOCAD_RUN_RENDER_TESTS, ORVOCAD_RUN_DXF_TESTS,
// ORVOCAD_RUN_PERF_TESTS or ORVOCAD_RUN_PRINT_TESTS is set and not empty.
// Read afresh at every call.

bool IsTestRun();
