/*
 * Gives out a pointer to a bitmap's own pixels, not a copy, once the image proves to have one of
 * the 32-bit formats accepted here.
 */
#include "platform/gdi/bitmap_pixels.h"

#include <QImage>

#include "platform/gdi/gdi_types.h"

PixelBuffer BitmapPixels(const CBitmap& bitmap) {
    QImage* image = bitmap.Image();
    if (!image || image->isNull() || image->depth() != 32) return {};
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return {};
    PixelBuffer buffer;
    buffer.bits = reinterpret_cast<std::uint32_t*>(image->bits()); // detaches a shared image once
    buffer.width = image->width();
    buffer.height = image->height();
    // Bytes to words: 2560 bytes are 640.
    buffer.stride = image->bytesPerLine() / 4;
    return buffer;
}
