#include "view/ImageExport.h"

#include "drawing/CDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool IsWholePixelsAt96(double millimetres) {
    double pixels = millimetres * 96.0 / 25.4;
    return std::isfinite(pixels) && std::abs(pixels - std::round(pixels)) <= 0.02;
}

namespace {
int Pixels(double value) {
    // Held inside int before the conversion; the bound check rejects it.
    double rounded = std::floor(value + 0.5);
    return rounded > 1e9 || !std::isfinite(rounded) ? 1000000000 : int(rounded);
}
} // namespace

bool ImageExportSize(CDraw* drawing, int& width, int& height, int& dpi) {
    width = height = 0;
    dpi = 96;
    if (!drawing)
        return false;
    const PrintSettings& page = drawing->m_pageSetup;
    if (page.showPage) {
        double w = 210, h = 297;
        page.PaperSize(false, w, h);
        dpi = page.paperCode == -1 && IsWholePixelsAt96(w) && IsWholePixelsAt96(h) ? 96 : 150;
        width = Pixels(w / 25.4 * dpi);
        height = Pixels(h / 25.4 * dpi);
    } else {
        CRect extent = drawing->GetExtent();
        double w = std::max(1.0, std::abs(double(extent.right) - extent.left));
        double h = std::max(1.0, std::abs(double(extent.bottom) - extent.top));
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
