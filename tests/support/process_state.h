#pragma once
// Puts every piece of process-wide state (view state, transform stacks,
// counters, pools) back to its start value. The test main calls it before
// each test.
void ResetProcessState();
