/*
 * One function-local static, built on first use; a reset assigns in place, so references stay
 * valid.
 */
#include "figures/text/dimensions/DisplayUnits.h"

namespace {
DisplayUnits& State() {
    static DisplayUnits units;
    return units;
}
} // namespace

DisplayUnits& GetDisplayUnits() { return State(); }

void ResetDisplayUnits() { State() = DisplayUnits{}; }
