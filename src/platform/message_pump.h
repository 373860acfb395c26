#pragma once
// Letting the user-interface thread handle its events for a while, as the
// tools that work the interface need between the steps they play: paints,
// timers and posted work catch up.

// Handles events for at least the given milliseconds and returns once none
// waits; a quit request ends it at once (the quit itself still reaches the
// application). Without an application it only waits.
void McpPumpMessages(int milliseconds);

// The self-tests' wait: handles events until the time is over, looking at the
// clock after every batch of events it handles, so a steady stream of timer
// or paint events still ends it; 0 still handles what is queued. A quit
// request ends it at once and still reaches the application.
void PumpMessages(int milliseconds);
