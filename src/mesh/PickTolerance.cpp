/*
 * Keeps one mutable tolerance, handed out by reference, so callers write it directly.
 */
#include "mesh/PickTolerance.h"

namespace {
constexpr double kStartTolerance = 10.0;
double g_pickTolerance = kStartTolerance;
} // namespace

double& PickTolerance() {
    return g_pickTolerance;
}

void ResetPickTolerance() {
    g_pickTolerance = kStartTolerance;
}
