#pragma once
// A window surface for device-context tests: an image and the repaint
// requests made on it.

#include "platform/gdi/CDC.h"

#include <QImage>
#include <vector>

struct FakeWindow : DrawSurface {
    QImage image;
    std::vector<CRect> repaints;
    FakeWindow(int w, int h) : image(w, h, QImage::Format_RGB32) { image.fill(0xFFFFFFFFu); }
    QImage* SurfaceImage() override { return &image; }
    void RequestRepaint(const CRect& r) override { repaints.push_back(r); }
};
