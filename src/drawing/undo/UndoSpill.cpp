/*
 * Keeps one spill state for the process and makes its scratch file only on request; truncating
 * does nothing while no file exists.
 */
#include "drawing/undo/UndoSpill.h"

#include "platform/file_io.h"
#include "platform/ui_timer.h"

UndoSpillState::UndoSpillState()
    : mouseButtonDown(&AnyMouseButtonDown), clockMs(&MonotonicMilliseconds), makeTimer(&MakeRepeatingTimer) {}

// Defined here because destroying or moving the unique_ptr members needs the complete types.
UndoSpillState::~UndoSpillState() = default;
UndoSpillState::UndoSpillState(UndoSpillState&&) noexcept = default;
UndoSpillState& UndoSpillState::operator=(UndoSpillState&&) noexcept = default;

UndoSpillState& UndoSpill() {
    static UndoSpillState state;
    return state;
}

void ResetUndoSpill() {
    // Destroys the old file object, so pointers from GetUndoSpillFile die here.
    UndoSpill() = UndoSpillState();
}

PrivateScratchFile* GetUndoSpillFile() {
    UndoSpillState& state = UndoSpill();
    if (!state.file && !state.fileAttempted) {
        state.fileAttempted = true;
        auto file = std::make_unique<PrivateScratchFile>();
        if (file->Create("aud", state.folder)) state.file = std::move(file);
    }
    return state.file.get();
}

void TruncateUndoSpillFile() {
    if (UndoSpill().file) UndoSpill().file->Truncate();
}
