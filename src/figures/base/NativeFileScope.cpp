/*
 * Counts open scopes instead of setting a flag, so closing an inner one leaves the outer in force.
 */
#include "figures/base/NativeFileScope.h"

namespace {
int g_nativeFileDepth = 0;
} // namespace

int NativeFileDepth() {
    return g_nativeFileDepth;
}

NativeFileScope::NativeFileScope() {
    ++g_nativeFileDepth;
}

NativeFileScope::~NativeFileScope() {
    --g_nativeFileDepth;
}

void ResetNativeFileDepth() {
    g_nativeFileDepth = 0;
}
