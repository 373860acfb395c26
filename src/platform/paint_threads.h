#pragma once
// The painting threads: a pool sized to the machine's cores on which a full
// repaint draws its tiles. The user-interface thread hands out the work and
// takes a share of it itself; the pool's threads never touch widgets.

#include <cstddef>
#include <functional>

// How many threads a full repaint paints on: ORVOCAD_PAINT_THREADS when it
// holds a whole number from 1 to 64 (read once), else the machine's cores
// (at least 1, at most 64). 1 keeps the one-pass repaint.
int PaintThreadCount();

// Overrides the count for the rest of the process (tests and benchmarks
// compare both paths in one run); 0 goes back to the setting above.
void SetPaintThreadCount(int count);

// Runs job(0) .. job(count - 1) on the pool and the calling thread, each
// index exactly once, and returns when all have ended. An exception thrown by
// a job is thrown again here after the others have ended (the first one
// caught); the remaining indices still run. Only the user-interface thread
// calls it, never from inside a job.
void RunOnPaintThreads(std::size_t count, const std::function<void(std::size_t)>& job);

// Runs beside on one of the pool's threads while the calling thread runs
// here, and returns when both have ended; here always runs on the calling
// thread, beside there too when no pool thread took it in time. With one
// thread, beside runs first, then here. Both always run; an exception thrown
// by either is thrown again here after both have ended (here's first). Only
// the user-interface thread calls it, never from inside a job.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& here);
