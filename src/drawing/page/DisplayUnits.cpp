/*
 * Keeps one process-wide set of display units, built on first use.
 */
#include "drawing/page/DisplayUnits.h"

namespace {
DisplayUnits& State() {
    static DisplayUnits units;
    return units;
}
} // namespace

DisplayUnits& GetDisplayUnits() { return State(); }

void ResetDisplayUnits() { State() = DisplayUnits{}; }
