#pragma once
// The colour of one screen pixel, for picking a colour from anywhere on the
// screen. Where the platform lets a program read the screen (X11) the pixel
// is grabbed; where it does not (Wayland) the answer is CLR_INVALID and the
// caller may look at its own windows instead. Tests install their own reader.

#include "platform/gdi/gdi_types.h"

#include <functional>

// The pixel at a global position in device-independent pixels, or
// CLR_INVALID when it cannot be read.
COLORREF ReadScreenPixel(int x, int y);

using ScreenPixelReader = std::function<COLORREF(int x, int y)>;
// Replaces the screen read (an empty reader restores it).
void SetScreenPixelReader(ScreenPixelReader reader);
