#pragma once
// The undo spill: clones of all but the newest undo snapshots move, a slice
// at a time on a 250 ms timer and never while a mouse button is held, into
// one private scratch file shared by the process, and come back from it when
// needed. Each spill record is the clone's type code and record followed by
// its section attributes (WriteFigureAttributes), since the record alone
// drops them.
//
// Process-wide, used on the user-interface thread only; ResetUndoSpill puts
// it back (tests).

#include <functional>
#include <memory>
#include <string>

class CDraw;
class PrivateScratchFile;
class RepeatingTimer;

struct UndoSpillState {
    // How many of the newest undo snapshots keep their clones in memory
    // (g_undoKeepInMemory; the self-tests lower it for a while).
    int keepInMemory = 2000;
    // The drawing whose snapshots the timer spills (g_spillDrawing); null while none.
    CDraw* spillDrawing = nullptr;
    // The folder of the spill file (empty: the platform's choice).
    std::string folder;
    // Whether a mouse button is down; a clock in milliseconds; the timer
    // maker. Tests replace them.
    std::function<bool()> mouseButtonDown;
    std::function<double()> clockMs;
    std::function<std::unique_ptr<RepeatingTimer>()> makeTimer;

    std::unique_ptr<PrivateScratchFile> file;
    bool fileAttempted = false;

    UndoSpillState();
    ~UndoSpillState();
    UndoSpillState(UndoSpillState&&) noexcept;
    UndoSpillState& operator=(UndoSpillState&&) noexcept;
};

UndoSpillState& UndoSpill();
void ResetUndoSpill();

// The process's spill file, made on the first call; null when it cannot be
// made (and then never tried again).
PrivateScratchFile* GetUndoSpillFile();
// Empties the spill file (the undo history was cleared).
void TruncateUndoSpillFile();

// The time budget of one tick and the tick interval.
inline constexpr double kSpillSliceMs = 30.0;
inline constexpr int kSpillIntervalMs = 250;
