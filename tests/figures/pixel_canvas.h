#pragma once
// A white memory device context for the figure pixel tests, with whole-image
// snapshots to compare.

#include <cstdint>
#include <vector>

#include <QImage>

#include "platform/gdi/CDC.h"

struct PixelCanvas {
    CDC dc;
    CBitmap bitmap;
    int width;
    int height;

    PixelCanvas(int w, int h) : width(w), height(h) {
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(bitmap);
        dc.FillSolidRect(0, 0, w, h, 0xFFFFFF);
    }
    std::vector<std::uint32_t> Snapshot() const {
        std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
        bitmap.GetBitmapBits(static_cast<long>(words.size() * 4), words.data());
        for (std::uint32_t& w : words)
            w &= 0xFFFFFF;
        return words;
    }
    // At device pixel (x, y), whatever the context's mapping.
    bool IsWhite(int x, int y) const { return (bitmap.Image()->pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }
};
