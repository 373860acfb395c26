#include "mesh/PickTolerance.h"

namespace {
PickTolerances g_pickTolerances;
} // namespace

PickTolerances& PickToleranceState() {
    return g_pickTolerances;
}

void ResetPickTolerance() {
    g_pickTolerances = PickTolerances();
}
