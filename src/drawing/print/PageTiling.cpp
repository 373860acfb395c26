/*
 * Works out where a drawing lands on paper. Job settings, an area in view units and the device's
 * metrics go into ComputePageTiling, which turns them into a target rectangle in device pixels
 * and, for a large drawing, a position in a grid of pages. GetPrintPageCount runs the same
 * calculation, so the number of pages and the placement of each page agree. Nothing is kept
 * between calls.
 */
#include "drawing/print/PageTiling.h"

#include "drawing/CDraw.h"
#include "drawing/page/PrintSettings.h"
#include "geometry/CVector.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>

namespace {
CRect Normalised(CRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// Device pixels, rounded and kept within +-2^29, so that a scale read from a
// file (10^6 : 1, say) neither overflows the conversion nor the width of a
// rectangle between two such values.
int Round(double v) {
    constexpr double kLimit = 536870912.0;
    // Halves go up: 2.5 gives 3 and -2.5 gives -2. The limits are tested before the cast because
    // converting NaN or an out-of-range double to int is undefined.
    const double r = std::floor(v + 0.5);
    if (!(r > -kLimit)) return -static_cast<int>(kLimit); // NaN too
    return r < kLimit ? static_cast<int>(r) : static_cast<int>(kLimit);
}
} // namespace

double PrintJobSettings::Margin(int index) const {
    if (index < 0 || index > 3) return defaultMargin;
    // A stored 0 is a real margin; only a negative value falls back to the default.
    return margins[index] >= 0 ? margins[index] : defaultMargin;
}

PrintJobSettings MakePrintSettings(const PrintSettings& stored, double unitFactor) {
    PrintJobSettings job;
    // A shown page frame overrules the stored choices: it turns off fitting and tiling and forces
    // centring, so the stored scale applies.
    job.fit = stored.fitToPage && !stored.showPage;
    job.scale = stored.ToPaper(unitFactor);
    for (int i = 0; i < 4; ++i)
        job.margins[i] = stored.margins[i];
    job.defaultMargin = stored.margins[PrintSettings::kLeft];
    job.centre = stored.centerOnPage || stored.showPage;
    job.colourMode = stored.colourMode;
    job.severalPages = stored.severalPages && !stored.showPage;
    job.overlap = stored.overlap;
    return job;
}

double ViewUnitsPerMm() {
    return CVector::ViewUnitsPerUnit();
}

bool IsDrawingWide(CDraw* drawing) {
    if (drawing == nullptr || drawing->m_pageSetup.showPage) return false;
    const CRect e = Normalised(drawing->GetExtent());
    // The subtraction is done in double because the difference of two ints can overflow. A square
    // extent counts as not wide.
    return double(e.bottom) - e.top < double(e.right) - e.left;
}

DeviceMetrics MeasureDevice(const CDC* dc) {
    DeviceMetrics m;
    if (dc == nullptr) return m;
    m.dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    m.dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    if (m.dpiX <= 0) m.dpiX = 96;
    if (m.dpiY <= 0) m.dpiY = 96;
    m.printable = CSize(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    m.paper = CSize(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(PHYSICALHEIGHT));
    m.printableOffset = CPoint{dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY)};
    if (m.paper.cx <= 0 || m.paper.cy <= 0) {
        m.paper = m.printable;
        m.printableOffset = CPoint{0, 0};
    }
    return m;
}

bool ComputePageTiling(const CDC* dc, CRect area, double unitsPerMm, const PrintJobSettings& settings,
                       PrintPlacement& placement, const DeviceMetrics* metrics) {
    area = Normalised(area);
    const double areaW = double(area.right) - area.left, areaH = double(area.bottom) - area.top;
    // A flat drawing is accepted: a 500 x 0 line gets an edge of 2 and becomes 504 x 4, so neither
    // side is zero in the divisions below.
    if (areaW < 1 && areaH < 1) return false;
    // Edge room, so that strokes on the extent's border are not cut.
    const int edge = std::max(2, static_cast<int>(0.005 * std::max(areaW, areaH)));
    area.left -= edge;
    area.top -= edge;
    area.right += edge;
    area.bottom += edge;
    if (unitsPerMm <= 0) unitsPerMm = 1;

    const DeviceMetrics m = metrics ? *metrics : MeasureDevice(dc);
    const double dpiX = m.dpiX > 0 ? m.dpiX : 96, dpiY = m.dpiY > 0 ? m.dpiY : 96;
    PrintPlacement p;
    p.dpiX = static_cast<int>(dpiX);
    p.dpiY = static_cast<int>(dpiY);
    p.paperWidth = m.paper.cx * 25.4 / dpiX;
    p.paperHeight = m.paper.cy * 25.4 / dpiY;

    const double ml = settings.Margin(0) * dpiX / 25.4, mt = settings.Margin(1) * dpiY / 25.4;
    const double mr = settings.Margin(2) * dpiX / 25.4, mb = settings.Margin(3) * dpiY / 25.4;
    // Margins count from the paper's edge, but coordinates start at the printable corner, hence
    // the subtraction. At 600 dpi a 10 mm margin is 236.2 pixels; with an offset of 100 the region
    // starts at 136.2. A margin inside the unprintable strip gives 0.
    double x0 = std::max(0.0, ml - m.printableOffset.x);
    double y0 = std::max(0.0, mt - m.printableOffset.y);
    double x1 = std::min(double(m.printable.cx), m.paper.cx - mr - m.printableOffset.x);
    double y1 = std::min(double(m.printable.cy), m.paper.cy - mb - m.printableOffset.y);
    // Margins that leave under 10 pixels either way are dropped in favour of the whole printable
    // area.
    if (x1 - x0 < 10 || y1 - y0 < 10) {
        x0 = y0 = 0;
        x1 = m.printable.cx;
        y1 = m.printable.cy;
    }
    const double W = x1 - x0, H = y1 - y0;

    const double w = (double(area.right) - area.left) / unitsPerMm;
    const double h = (double(area.bottom) - area.top) / unitsPerMm;
    double scale = settings.scale;
    // The tighter direction decides. A 380 x 200 mm area in a 190 x 277 mm region gives min(0.5,
    // 1.385) = 0.5.
    if (settings.fit || scale <= 0) scale = std::min(W / (w * dpiX / 25.4), H / (h * dpiY / 25.4));
    const double dw = w * scale * dpiX / 25.4, dh = h * scale * dpiY / 25.4;

    double ox = x0, oy = y0;
    if (settings.centre || settings.fit) {
        ox = x0 + (W - dw) / 2;
        oy = y0 + (H - dh) / 2;
    }
    p.printable = CRect{Round(x0), Round(y0), Round(x1), Round(y1)};

    if (settings.severalPages && !settings.fit) {
        const double overlap = std::max(0.0, settings.overlap);
        // Capping the overlap at half the region keeps the step from page to page above zero,
        // which the division below relies on.
        const double ovx = std::min(overlap * dpiX / 25.4, W / 2);
        const double ovy = std::min(overlap * dpiY / 25.4, H / 2);
        auto needed = [](double d, double region, double ov) {
            if (!(d > region + 1)) return 1.0;
            // n pages cover n * (region - ov) + ov. For 2500 pixels, a region of 1000 and an
            // overlap of 100, 2400 / 900 rounds up to 3. The 1e-9 stops rounding noise from adding
            // a page to an exact fit.
            const double n = std::ceil((d - ov) / (region - ov) - 1e-9);
            return n >= 1 ? n : 1.0; // NaN too
        };
        p.neededColumns = needed(dw, W, ovx);
        p.neededRows = needed(dh, H, ovy);
        // The cap is applied while the count is still a double, since a huge scale can exceed the
        // int range.
        const int columns = static_cast<int>(std::min(p.neededColumns, 50.0));
        const int rows = static_cast<int>(std::min(p.neededRows, 50.0));
        if (columns * rows > 1) {
            // Pages run row by row: with 3 columns, index 4 is column 1 of row 1, both counted
            // from 0.
            const int index = std::clamp(settings.pageIndex, 0, columns * rows - 1);
            p.columns = columns;
            p.rows = rows;
            p.column = index % columns;
            p.row = index / columns;
            p.overlapX = ovx;
            p.overlapY = ovy;
            // The whole drawing is shifted so that this page's part falls into the region; column
            // 2 with the numbers above moves it 1800 pixels left. A direction with a single page
            // keeps the offset chosen earlier.
            if (columns > 1) ox = x0 - p.column * (W - ovx);
            if (rows > 1) oy = y0 - p.row * (H - ovy);
        }
    }

    p.area = area;
    p.target = CRect{Round(ox), Round(oy), Round(ox + dw), Round(oy + dh)};
    if (p.target.right <= p.target.left) p.target.right = p.target.left + 1;
    if (p.target.bottom <= p.target.top) p.target.bottom = p.target.top + 1;
    p.scale = scale;
    p.overflow = p.PageCount() == 1 && (dw > W + 1 || dh > H + 1);
    // The caller's placement is written only on success.
    placement = p;
    return true;
}

int GetPrintPageCount(const CDC* dc, CDraw* drawing, const PrintJobSettings& settings,
                      const DeviceMetrics* metrics, PrintPlacement* grid) {
    // These early returns leave grid untouched.
    if (drawing == nullptr || drawing->GetFigureCount() == 0 || !settings.severalPages || settings.fit) return 1;
    const CRect area = settings.useArea ? settings.area : drawing->GetExtent();
    const double u = ViewUnitsPerMm();
    if (!(u > 0)) return 1;
    PrintPlacement placement;
    if (!ComputePageTiling(dc, area, u, settings, placement, metrics)) return 1;
    if (grid != nullptr) *grid = placement;
    return std::max(1, placement.PageCount());
}
