/*
 * Renders a drawing into a bitmap through the same path as printing and saves it as PNG or JPEG.
 * The pixel size and resolution come from the page setup or, without a page, from the drawing's
 * extent. They are then handed to PrintDrawing as the metrics of a device whose whole paper is
 * printable. The print options are built here too, and may be limited to a print area that is kept
 * once for the whole process, not per drawing.
 */
#include "view/ImageExport.h"

#include "drawing/CDraw.h"
#include "drawing/print/PrintDrawing.h"
#include "geometry/CVector.h"
#include "platform/file_io.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/CDC.h"
#include "view/CCadView.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// True if the length is within 0.02 pixel of a whole number at 96 dpi: 254 mm gives 960 and
// passes, 210 mm gives about 793.7 and fails.
bool IsWholePixelsAt96(double millimetres) {
    double pixels = millimetres * 96.0 / 25.4;
    return std::isfinite(pixels) && std::abs(pixels - std::round(pixels)) <= 0.02;
}

namespace {
// Rounds to the nearest pixel, halves upward. Values above a billion and non-finite ones become a
// billion, which ImageExportSize then refuses.
int Pixels(double value) {
    // Held inside int before the conversion; the bound check rejects it.
    double rounded = std::floor(value + 0.5);
    return rounded > 1e9 || !std::isfinite(rounded) ? 1000000000 : int(rounded);
}
} // namespace

// The outputs are set even when it returns false: 0 by 0 at 96 dpi without a drawing, otherwise
// the size that was refused.
bool ImageExportSize(CDraw* drawing, int& width, int& height, int& dpi) {
    width = height = 0;
    dpi = 96;
    if (!drawing)
        return false;
    const PrintSettings& page = drawing->m_pageSetup;
    if (page.showPage) {
        double w = 210, h = 297;
        page.PaperSize(false, w, h);
        // 96 dpi is used only for paper code -1 with both sides whole at that resolution. Anything
        // else gets 150 dpi, so 210 by 297 mm becomes 1240 by 1754 pixels.
        dpi = page.paperCode == -1 && IsWholePixelsAt96(w) && IsWholePixelsAt96(h) ? 96 : 150;
        width = Pixels(w / 25.4 * dpi);
        height = Pixels(h / 25.4 * dpi);
    } else {
        CRect extent = drawing->GetExtent();
        // Subtracted as doubles so that far apart edges cannot overflow an int. The minimum of 1
        // keeps the division below away from zero for an empty or flat extent.
        double w = std::max(1.0, std::abs(double(extent.right) - extent.left));
        double h = std::max(1.0, std::abs(double(extent.bottom) - extent.top));
        // The longer side gets 1600 pixels and the other follows in proportion: 400 by 100 becomes
        // 1600 by 400. A very thin drawing keeps at least one pixel.
        if (w >= h) {
            width = 1600;
            height = std::max(Pixels(1600 * h / w), 1);
        } else {
            height = 1600;
            width = std::max(Pixels(1600 * w / h), 1);
        }
    }
    return width > 0 && width <= 20000 && height > 0 && height <= 20000;
}

namespace {
struct PrintArea {
    CRect area;
    bool valid = false;
};
PrintArea& CurrentPrintArea() {
    static PrintArea area;
    return area;
}
} // namespace

// Accepts corners in any order. An area less than one unit wide or high is stored but marked
// invalid, so GetPrintArea returns false for it.
void SetPrintArea(const CRect& area) {
    CRect r = area;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    CurrentPrintArea().area = r;
    CurrentPrintArea().valid = double(r.right) - r.left >= 1 && double(r.bottom) - r.top >= 1;
}

bool GetPrintArea(CRect& area) {
    area = CurrentPrintArea().area;
    return CurrentPrintArea().valid;
}

void ResetPrintArea() { CurrentPrintArea() = PrintArea(); }

PrintJobSettings MakePrintOptions(CDraw* drawing, double scale) {
    if (drawing == nullptr) return PrintJobSettings();
    const PrintSettings& stored = drawing->m_pageSetup;
    PrintJobSettings options = MakePrintSettings(stored, scale);
    CRect current;
    if (stored.printRange == 1 && GetPrintArea(current)) {
        options.useArea = true;
        options.area = current;
    }
    // Comes after the print area on purpose: a shown page replaces it, unless the page's printable
    // part collapses to nothing on screen.
    if (stored.showPage) {
        double page[4], printable[4];
        stored.Placement(scale, page, printable);
        const CPoint a = CVector(printable[0], printable[1], 0).ToScreenPoint();
        const CPoint b = CVector(printable[2], printable[3], 0).ToScreenPoint();
        // The conversion to screen points may swap which corner is smaller, so the edges are
        // sorted again.
        const CRect area{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (area.right > area.left && area.bottom > area.top) {
            options.useArea = true;
            options.area = area;
        }
    }
    return options;
}

bool ExportImage(CDraw* drawing, const std::string& path, bool jpeg, double scale, std::string& error,
                 CCadView* view) {
    int width = 0, height = 0, dpi = 96;
    // This also stops a null drawing, which the code below relies on.
    if (!ImageExportSize(drawing, width, height, dpi)) {
        error = "The image would be too big.";
        return false;
    }
    PrintJobSettings options = MakePrintOptions(drawing, scale);
    if (!drawing->m_pageSetup.showPage) {
        // The drawing as one page without margins.
        options.fit = true;
        options.severalPages = false;
        options.centre = true;
        options.defaultMargin = 0;
        for (double& margin : options.margins)
            margin = 0;
    }
    DeviceMetrics metrics;
    metrics.dpiX = metrics.dpiY = dpi;
    metrics.paper = CSize(width, height);
    metrics.printableOffset = CPoint{0, 0};
    metrics.printable = CSize(width, height);

    // An opaque bitmap: the picture has no alpha to keep, and drawing on it
    // needs no care for the alpha bytes that a 32-bit section would carry.
    CBitmap bitmap;
    PixelBuffer pixels;
    {
        CDC screen;
        if (bitmap.CreateCompatibleBitmap(&screen, width, height)) pixels = BitmapPixels(bitmap);
    }
    if (pixels.Empty()) {
        error = "Not enough memory for the image.";
        return false;
    }
    // The stride counts 32-bit pixels, not bytes, hence the factor 4 when the QImage is made.
    for (int y = 0; y < height; ++y)
        std::fill(pixels.bits + y * pixels.stride, pixels.bits + y * pixels.stride + width, 0xFFFFFFFFu);

    bool drawn = false;
    {
        CDC dc;
        CBitmap previous = dc.SelectObject(bitmap);
        if (view != nullptr) {
            view->OnPrepareDC(&dc);
        } else {
            dc.SetMapMode(MM_LOMETRIC);
            dc.SetViewportOrg(0, 0);
            dc.SetWindowOrg(0, 0);
        }
        drawn = PrintDrawing(&dc, drawing, options, nullptr, &metrics);
        // The bitmap is taken out of the device context before the context ends and before its
        // pixels are read.
        dc.SelectObject(previous);
    }
    if (!drawn) {
        error = "There is nothing to draw.";
        return false;
    }

    // The QImage uses the bitmap's memory without copying it, so the bitmap must live until the
    // image is encoded.
    QImage image(reinterpret_cast<const uchar*>(pixels.bits), width, height, pixels.stride * 4,
                 QImage::Format_RGB32);
    // Dots per inch become dots per metre: 96 gives 3780 and 150 gives 5906.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
        if (!writer.write(image)) encoded.clear();
    }
    std::string writeError;
    // The picture is encoded completely in memory first, so a failed encoding, which leaves the
    // array empty, never reaches the file.
    if (encoded.isEmpty() || !WriteFileAtomically(path, encoded.constData(), std::size_t(encoded.size()), writeError)) {
        error = "The image could not be written.";
        return false;
    }
    return true;
}
