#pragma once
// Whether a person is using this run: false when ORVOCAD_RUN_UI_TESTS or
// ORVOCAD_RUN_RENDER_TESTS is set to a non-empty value (the self-tests), else
// true. Worked out on the first call and kept for the process. A new drawing
// shows its page frame only in an interactive run.

bool IsInteractiveRun();
// Forgets the kept answer, so the next call reads the environment again (tests).
void ResetInteractiveRun();
