#pragma once
// What the platform's own painting code (the antialiased renderer) needs to
// know of a device context beyond its GDI calls. Includes Qt: platform
// sources only.

#include "platform/gdi/CDC.h"

#include <QImage>
#include <QRect>
#include <QRegion>

struct CDCAccess {
    // The image the device context draws on: the selected bitmap, or the
    // window's screen image; null when there is none.
    static QImage* Target(const CDC& dc);
    // The clip region in device pixels; false when the device context has none.
    static bool ClipRegion(const CDC& dc, QRegion* region);
    // Tells a window that a device rectangle of its image was drawn on.
    static void Touched(const CDC& dc, const QRect& deviceRect);
    // Draws raster operations the plain way: the shape on a white layer the
    // size of its box, combined with the image through QPainter's raster
    // operation. The usual way combines only the pixels the shape covers and
    // must give the same pixels; tests compare the two. Off by default.
    static void SetComposedRasterOps(bool on);
    // Whether the layer the usual way paints on is all white again, as it
    // must be between drawings (this thread's).
    static bool RasterLayerIsWhite();
};
