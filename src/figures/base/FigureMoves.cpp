/*
 * Holds one process-wide hook table; Install overwrites it whole, so hooks left null are removed.
 */
#include "figures/base/FigureMoves.h"

namespace FigureMoves {
namespace {
Hooks& Slot() {
    static Hooks hooks;
    return hooks;
}
} // namespace

void Install(const Hooks& hooks) {
    Slot() = hooks;
}

const Hooks& Installed() {
    return Slot();
}

} // namespace FigureMoves
