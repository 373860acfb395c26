#pragma once
// Reading DIB rows into an image, for the platform's GDI code. Includes Qt:
// platform sources only.

#include "platform/gdi/gdi_types.h"

#include <QImage>

// Decodes DIB rows (file layout, BI_RGB, 1 to 32 bits per pixel) into an
// opaque image with rows from the top. The buffer holds rowCount rows that
// start at scan line firstScan, scan lines counting from the bottom for a
// bottom-up DIB and from the top for a top-down one; rows it does not hold
// stay black. A null image for a form that is not read, a size that is not
// allowed or a buffer too short for its rows.
QImage DecodeDib(const BITMAPINFO& info, const void* bits, long byteCount, unsigned firstScan,
                 unsigned rowCount);
