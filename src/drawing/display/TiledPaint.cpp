#include "drawing/display/TiledPaint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include "drawing/display/FigurePrefetch.h"
#include "figures/base/CFigure.h"
#include "figures/outlines/PaintCacheFresh.h"
#include "geometry/CAABB.h"
#include "geometry/ViewState.h"
#include "platform/gdi/CDC.h"
#include "platform/paint_threads.h"
#include "platform/render/D2DRenderer.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/d2d_on_dc.h"

namespace {

// Bands are at least this many rows high.
constexpr int kMinBandRows = 16;
// Figures a thread takes at a time while they build their paint caches.
constexpr std::size_t kPrepareChunk = 512;
constexpr std::size_t kDefaultMinimumRun = 256;
std::size_t g_minimumRun = kDefaultMinimumRun;

// The figure's own paint paths, reached for the recording: the only paths
// that outlive its Render.
struct PaintPaths : CFigure {
    static constexpr auto kFill = static_cast<PathGeometry& (CFigure::*)()>(&PaintPaths::CachedFillPath);
    static constexpr auto kStroke = static_cast<PathGeometry& (CFigure::*)()>(&PaintPaths::CachedStrokePath);
};

// A chunk of the run: its figures' renderer calls, recorded once by one
// thread while the figures build their paint caches. Kept from pass to pass
// for their storage; only the user-interface thread runs the tiles.
std::vector<std::unique_ptr<vrk::RecordingRenderer>>& Recordings() {
    static std::vector<std::unique_ptr<vrk::RecordingRenderer>> recordings;
    return recordings;
}

// What a band plays for a figure: its recorded calls, or, when they could
// not be recorded, the figure's own Render.
struct FigureCalls {
    vrk::RecordingRenderer::Span span;
    bool live = false;
};

// A device row as a linear function of a drawing point: without perspective
// the projection and the mapping are both affine, so the rows a box reaches
// are those of its extreme corners, found from the signs of the terms
// instead of projecting every corner.
struct RowMap {
    double x = 0, y = 0, z = 0, constant = 0;
};

RowMap MakeRowMap(const Matrix2D& m) {
    const ViewState& vs = GetViewState();
    // Screen x = (kx c0 + 1) VX / 2 and y = (ky c1 + 1) VY / 2, where c is the
    // point (w = 1) through the inverse transform and the camera.
    double c[2][4] = {};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k)
                c[j][i] += vs.InverseTransform[i][k] * vs.Camera[k][j];
    const double sx = 2.0 / (vs.WindowRight - vs.WindowLeft) * vs.ViewportCornerX / 2.0;
    const double sy = 2.0 / (vs.WindowTop - vs.WindowBottom) * vs.ViewportCornerY / 2.0;
    auto term = [&](int i) { return sx * c[0][i] * m.m12 + sy * c[1][i] * m.m22; };
    return RowMap{term(0), term(1), term(2),
                  term(3) + vs.ViewportCornerX / 2.0 * m.m12 + vs.ViewportCornerY / 2.0 * m.m22 + m.dy};
}

// The rows a figure may ink, whole rows from `top` to `bottom` (both
// included), cut to one row past the buffer's edges: its box's corners
// projected and mapped, widened by its pen (a miter reaches a pen width past
// the outline) and the antialiasing. Every row when the projection is not
// finite or in perspective. Small, as every band reads the list whole.
struct InkRows {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

InkRows AllRows(int height) {
    return InkRows{-1, height + 1};
}

InkRows InkRowsOf(CFigure& figure, const RowMap& map, double pixelScale, bool perspective, bool frontView,
                  int height) {
    if (perspective) return AllRows(height);
    const CAABB box = figure.GetBoundingBox();
    double top = map.constant, bottom = map.constant;
    auto reach = [&](double k, double lo, double hi) {
        const double a = k * lo, b = k * hi;
        top += std::min(a, b);
        bottom += std::max(a, b);
    };
    reach(map.x, box.min.x, box.max.x);
    reach(map.y, box.min.y, box.max.y);
    // The front view ignores depth: the face z = min z gives the rows.
    if (frontView)
        reach(map.z, box.min.z, box.min.z);
    else
        reach(map.z, box.min.z, box.max.z);
    const double margin = 3.0 + 2.0 * std::fabs(static_cast<double>(figure.GetPenWidth())) * pixelScale;
    top -= margin;
    bottom += margin;
    if (!std::isfinite(top) || !std::isfinite(bottom)) return AllRows(height);
    const double lowest = -1.0, highest = height + 1.0;
    return InkRows{static_cast<std::int32_t>(std::clamp(std::ceil(top), lowest, highest)),
                   static_cast<std::int32_t>(std::clamp(std::floor(bottom), lowest, highest))};
}

// The rows where the bands meet: cuts[b] to cuts[b + 1] is band b, each
// holding about as many figures (counted at the middle of their rows) as the
// next; a band may be empty.
std::vector<int> BandCuts(const std::vector<InkRows>& rows, int height, int bandCount) {
    std::vector<std::size_t> perRow(static_cast<std::size_t>(height) + 1, 0);
    std::size_t counted = 0;
    for (const InkRows& r : rows) {
        if (r.top < 0 && r.bottom > height) continue; // in every band anyway
        const int row = std::clamp((r.top + r.bottom) / 2, 0, height - 1);
        ++perRow[static_cast<std::size_t>(row)];
        ++counted;
    }
    std::vector<int> cuts(static_cast<std::size_t>(bandCount) + 1, height);
    cuts[0] = 0;
    if (counted == 0) {
        for (int b = 1; b < bandCount; ++b)
            cuts[static_cast<std::size_t>(b)] = static_cast<int>(static_cast<long long>(height) * b / bandCount);
        return cuts;
    }
    std::size_t below = 0;
    int row = 0;
    for (int b = 1; b < bandCount; ++b) {
        const std::size_t wanted = counted * static_cast<std::size_t>(b) / static_cast<std::size_t>(bandCount);
        while (row < height && below + perRow[static_cast<std::size_t>(row)] <= wanted)
            below += perRow[static_cast<std::size_t>(row++)];
        // The row that crosses the share goes to the band below it.
        cuts[static_cast<std::size_t>(b)] = std::max(cuts[static_cast<std::size_t>(b) - 1], row);
    }
    return cuts;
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
                                    const std::vector<CFigure*>& figures, std::size_t* idleSelections) {
    if (figures.empty()) return TiledRunResult::kDrawn;
    const CSize size = GetDCTargetSize(dc);
    const int threads = PaintThreadCount();
    if (!dc || size.cx <= 0 || size.cy <= 0 || threads <= 1 || figures.size() < g_minimumRun)
        return TiledRunResult::kNotTiled;

    const double det = mapping.m11 * mapping.m22 - mapping.m12 * mapping.m21;
    // Pens are lengths of the drawing: a unit of pen width spans this many
    // target pixels.
    const double pixelScale =
        (std::isfinite(det) && det != 0 ? std::sqrt(std::fabs(det)) : 1.0) * CVector::ViewUnitsPerUnit();
    const bool perspective = IsPerspective();
    const bool frontView = !view3D;
    const RowMap rowMap = MakeRowMap(mapping);

    // Each figure builds its paint cache and has its renderer calls recorded
    // on one thread; the bands then only play the calls (or, for a figure
    // whose calls could not be kept, read its cache).
    // Kept from pass to pass: fresh lists of 10^5 entries would fault their
    // pages in again on every repaint. Every entry is written below.
    static std::vector<InkRows> rows;
    static std::vector<FigureCalls> calls;
    rows.resize(figures.size());
    calls.resize(figures.size());
    const std::size_t chunks = (figures.size() + kPrepareChunk - 1) / kPrepareChunk;
    auto& recordings = Recordings();
    while (recordings.size() < chunks)
        recordings.push_back(std::make_unique<vrk::RecordingRenderer>());
    // Per chunk, its first figure whose selection pass has something to do.
    static std::vector<std::size_t> firstBusy;
    firstBusy.assign(chunks, figures.size());
    RunOnPaintThreads(chunks, [&](std::size_t chunk) {
        vrk::RecordingRenderer& recorder = *recordings[chunk];
        bool idleSoFar = idleSelections != nullptr;
        recorder.Reset(mapping);
        const std::size_t end = std::min(figures.size(), (chunk + 1) * kPrepareChunk);
        for (std::size_t k = chunk * kPrepareChunk; k < end; ++k) {
            if (k + 16 < end) {
                figure_prefetch::RenderFar(figures[k + 16]);
                if (idleSelections) figure_prefetch::Selection(figures[k + 16]);
            }
            if (k + 8 < end) figure_prefetch::RenderMid(figures[k + 8]);
            if (k + 4 < end) figure_prefetch::RenderNear(figures[k + 4]);
            CFigure* figure = figures[k];
            // The cache is made here if this is the figure's first paint.
            recorder.BeginItem(&(figure->*PaintPaths::kFill)(), &(figure->*PaintPaths::kStroke)());
            figure->RenderD2D(&recorder);
            calls[k].live = !recorder.EndItem(&calls[k].span);
            rows[k] = InkRowsOf(*figure, rowMap, pixelScale, perspective, frontView, size.cy);
            if (idleSoFar && !figure->SelectionPassIdle()) {
                firstBusy[chunk] = k;
                idleSoFar = false;
            }
        }
    });

    // Bands of about equal numbers of figures (by the middle row of each),
    // one a thread: a figure across a cut is walked in both bands, and with
    // hairlines walked at a few nanoseconds a pixel, the walks that more
    // bands repeat cost more than the evener shares they give.
    const int bandCount = std::clamp(std::min(threads, size.cy / kMinBandRows), 1, 128);
    std::vector<int> cuts = BandCuts(rows, size.cy, bandCount);
    std::vector<Band> bands;
    bands.reserve(static_cast<std::size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        Band band;
        band.top = cuts[static_cast<std::size_t>(b)];
        band.bottom = cuts[static_cast<std::size_t>(b) + 1];
        if (band.bottom <= band.top) continue;
        band.renderer = TileD2DRenderer(bands.size());
        if (!band.renderer) return TiledRunResult::kNotTiled;
        bands.push_back(band);
    }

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
            const int top = band.top;
            const int bottom = band.bottom;
            // Runs of figures of one pen go to the band's renderer together.
            vrk::RecordingRenderer::Player player(*band.renderer);
            for (std::size_t k = 0; k < figures.size(); ++k) {
                if (rows[k].bottom < top || rows[k].top > bottom) continue;
                if (calls[k].live) {
                    player.Flush();
                    figures[k]->RenderD2D(band.renderer);
                } else {
                    player.Play(*recordings[k / kPrepareChunk], calls[k].span);
                }
            }
            player.Flush();
        });
    } catch (...) {
        error = std::current_exception();
    }
    bool ok = true;
    for (Band& band : bands)
        if (band.begun) ok = EndD2DTileOnDC(band.renderer) && ok;
    if (error) std::rethrow_exception(error);
    if (!ok) return TiledRunResult::kFailed;
    if (idleSelections) *idleSelections = *std::min_element(firstBusy.begin(), firstBusy.end());
    return TiledRunResult::kDrawn;
}
