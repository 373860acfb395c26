#include "drawing/display/TiledPaint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <vector>

#include "drawing/display/FigurePrefetch.h"
#include "figures/base/CFigure.h"
#include "figures/outlines/PaintCacheFresh.h"
#include "geometry/CAABB.h"
#include "geometry/ViewState.h"
#include "platform/gdi/CDC.h"
#include "platform/paint_threads.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/d2d_on_dc.h"

namespace {

// Bands are at least this many rows high.
constexpr int kMinBandRows = 16;
// Figures a thread takes at a time while they build their paint caches.
constexpr std::size_t kPrepareChunk = 512;
constexpr std::size_t kDefaultMinimumRun = 256;
std::size_t g_minimumRun = kDefaultMinimumRun;

// Takes a figure's Render through everything but the pixels, so that what the
// figure caches for painting is built once, by one thread, before the bands
// read it from several.
class CacheOnlyRenderer final : public vrk::IRenderer {
public:
    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    void Clear(const RgbaColor&) override {}
    void SetTransform(const Matrix2D& m) override { m_transform = m; }
    void PushTransform() override { m_stack.push_back(m_transform); }
    void PopTransform() override {
        if (m_stack.empty()) return;
        m_transform = m_stack.back();
        m_stack.pop_back();
    }
    void StrokePolyline(const PointD*, std::size_t, const PaintStyle&) override {}
    void FillPolygon(const PointD*, std::size_t, const FillStyle&, const PaintStyle*) override {}
    void StrokeBezier(const PointD*, std::size_t, const PaintStyle&) override {}
    void DrawEllipse(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawRectangle(const RectD&, const FillStyle&, const PaintStyle*) override {}
    void DrawDot(const PointD&, const RgbaColor&) override {}
    void FillPath(const PathGeometry&, const FillStyle&) override {}
    void StrokePath(const PathGeometry&, const PaintStyle&) override {}
    RectD MeasureText(const std::wstring&, const vrk::TextStyle&) override { return RectD(); }
    void DrawText(const PointD&, const std::wstring&, const vrk::TextStyle&) override {}
    Matrix2D GetTransform() override { return m_transform; }

private:
    Matrix2D m_transform;
    std::vector<Matrix2D> m_stack;
};

// The rows a figure may ink: its box's corners projected and mapped, widened
// by its pen (a miter reaches a pen width past the outline) and the
// antialiasing. Every row when the projection is not finite or in perspective.
struct RowRange {
    double top = -std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
};

RowRange InkRows(CFigure& figure, const Matrix2D& m, double pixelScale, bool perspective, bool frontView) {
    RowRange all;
    if (perspective) return all;
    const CAABB box = figure.GetBoundingBox();
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    // The front view ignores depth: the four corners of one face give the rows.
    const int corners = frontView ? 4 : 8;
    for (int corner = 0; corner < corners; ++corner) {
        PointD p;
        box.Corner(corner).ToScreenXY(p.x, p.y);
        const double y = p.x * m.m12 + p.y * m.m22 + m.dy;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (!std::isfinite(top) || !std::isfinite(bottom)) return all;
    const double margin = 3.0 + 2.0 * std::fabs(static_cast<double>(figure.GetPenWidth())) * pixelScale;
    return RowRange{top - margin, bottom + margin};
}

struct Band {
    int top = 0;
    int bottom = 0;
    vrk::D2DRenderer* renderer = nullptr;
    bool begun = false;
};

} // namespace

std::size_t TiledRunMinimum() {
    return g_minimumRun;
}

void SetTiledRunMinimum(std::size_t figures) {
    g_minimumRun = figures == 0 ? kDefaultMinimumRun : figures;
}

TiledRunResult RenderFiguresInTiles(CDC* dc, const Matrix2D& mapping, bool view3D,
                                    const std::vector<CFigure*>& figures) {
    if (figures.empty()) return TiledRunResult::kDrawn;
    const CSize size = GetDCTargetSize(dc);
    const int threads = PaintThreadCount();
    if (!dc || size.cx <= 0 || size.cy <= 0 || threads <= 1 || figures.size() < g_minimumRun)
        return TiledRunResult::kNotTiled;

    // Twice as many bands as threads, so that a band crowded with figures
    // does not hold the others up.
    const int bandCount = std::clamp(std::min(threads * 2, size.cy / kMinBandRows), 1, 128);
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        Band& band = bands[static_cast<std::size_t>(b)];
        band.top = static_cast<int>(static_cast<long long>(size.cy) * b / bandCount);
        band.bottom = static_cast<int>(static_cast<long long>(size.cy) * (b + 1) / bandCount);
        band.renderer = TileD2DRenderer(static_cast<std::size_t>(b));
        if (!band.renderer) return TiledRunResult::kNotTiled;
    }

    const double det = mapping.m11 * mapping.m22 - mapping.m12 * mapping.m21;
    const double pixelScale = std::isfinite(det) && det != 0 ? std::sqrt(std::fabs(det)) : 1.0;
    const bool perspective = IsPerspective();
    const bool frontView = !view3D;

    // Each figure builds its paint cache on one thread; the bands then only read it.
    std::vector<RowRange> rows(figures.size());
    const std::size_t chunks = (figures.size() + kPrepareChunk - 1) / kPrepareChunk;
    RunOnPaintThreads(chunks, [&](std::size_t chunk) {
        CacheOnlyRenderer cacheOnly;
        cacheOnly.SetTransform(mapping);
        const std::size_t end = std::min(figures.size(), (chunk + 1) * kPrepareChunk);
        for (std::size_t k = chunk * kPrepareChunk; k < end; ++k) {
            if (k + 16 < end) figure_prefetch::RenderFar(figures[k + 16]);
            if (k + 8 < end) figure_prefetch::RenderMid(figures[k + 8]);
            if (k + 4 < end) figure_prefetch::RenderNear(figures[k + 4]);
            figures[k]->RenderD2D(&cacheOnly);
            rows[k] = InkRows(*figures[k], mapping, pixelScale, perspective, frontView);
        }
    });

    // Begun and ended here: binding reads the device context, and ending
    // tells its window what changed.
    for (Band& band : bands)
        band.begun = BeginD2DTileOnDC(band.renderer, dc, CRect{0, band.top, size.cx, band.bottom}, mapping);
    std::exception_ptr error;
    try {
        RunOnPaintThreads(bands.size(), [&](std::size_t b) {
            const Band& band = bands[b];
            if (!band.begun) return;
            const FreshPaintCaches fresh;
            const double top = band.top;
            const double bottom = band.bottom;
            for (std::size_t k = 0; k < figures.size(); ++k) {
                if (rows[k].bottom < top || rows[k].top > bottom) continue;
                figures[k]->RenderD2D(band.renderer);
            }
        });
    } catch (...) {
        error = std::current_exception();
    }
    bool ok = true;
    for (Band& band : bands)
        if (band.begun) ok = EndD2DTileOnDC(band.renderer) && ok;
    if (error) std::rethrow_exception(error);
    return ok ? TiledRunResult::kDrawn : TiledRunResult::kFailed;
}
