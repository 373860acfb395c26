#pragma once
// In-place access to a bitmap's 32-bit pixels, for code that works on the
// pixels themselves (the software renderer writes the back buffer this way
// instead of copying it out and back). No Qt in this header.

#include <cstddef>
#include <cstdint>

class CBitmap;

// Words 0xAARRGGBB (the alpha byte is 0xFF in an opaque bitmap), rows from the
// top, row y starting at bits + y * stride. Valid while the bitmap keeps its
// pixels and its size; drawing on it through a device context in between is
// fine.
struct PixelBuffer {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0; // in words

    bool Empty() const { return !bits || width <= 0 || height <= 0; }
};

// Empty for a bitmap without pixels or whose pixels are not 32-bit words.
PixelBuffer BitmapPixels(const CBitmap& bitmap);
