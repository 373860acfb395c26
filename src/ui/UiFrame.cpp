/*
 * Holds the registered frame without owning it; registering null clears it.
 */
#include "ui/UiFrame.h"

namespace {
UiFrame* g_frame = nullptr;
}

UiFrame* GetUiFrame() { return g_frame; }
void SetUiFrame(UiFrame* frame) { g_frame = frame; }
