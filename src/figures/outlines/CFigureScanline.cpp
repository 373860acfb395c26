// The scanline fills of a figure: the last resort of the GDI fill, which scan
// converts the outline in device pixels and computes every pixel from the
// texture mode, and the pre-pass that keeps the blended colours of a tiled
// texture's frame. Both touch only the visible device pixels, so a deep zoom
// costs no more than the view shows.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "figures/base/CFigure.h"
#include "figures/outlines/FillBitmap.h"
#include "figures/outlines/GdiFill.h"
#include "geometry/images/TextureMapping.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr const char* kHatchMemoryProblem = "Problem with getting memory for hatch";
constexpr const char* kHatchProblem = "Problem with the function Hatch";
constexpr const char* kImageProblem = "Problem in the Image function";

// Steps of fewer than this many are taken one by one, exactly as the fill
// walks; longer runs (pixels or rows scrolled out of view) are jumped.
constexpr double kExactSteps = 4096;

// The value after the given number of steps of delta, each wrapped as the
// fill wraps (above 1 to 0, below 0 to 1).
void AdvanceWrapped(double& value, double delta, double steps) {
    if (!(steps > 0)) return;
    if (steps < kExactSteps) {
        for (int i = 0; i < static_cast<int>(steps); ++i)
            value = WrapTextureCoord(value + delta);
        return;
    }
    if (!std::isfinite(delta) || !std::isfinite(value)) return;
    if (delta == 0) {
        value = WrapTextureCoord(value);
        return;
    }
    // The first wrap, then whole cycles from the value it wraps to.
    const double span = delta > 0 ? 1.0 - value : value;
    const double step = std::fabs(delta);
    const double first = std::max(1.0, std::floor(span / step) + 1);
    if (steps < first) {
        value += steps * delta;
        return;
    }
    const double period = std::floor(1.0 / step) + 1;
    const double rest = std::fmod(steps - first, period);
    value = (delta > 0 ? 0.0 : 1.0) + rest * delta;
}

// The edge record of a mesh edge between two device points; none for a
// horizontal edge.
bool MakeEdge(CPoint a, double ua, double va, CPoint b, double ub, double vb, TextureMapping& edge) {
    if (a.y == b.y) return false;
    const CRect box{std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
    edge.Build(TextureFrame(a, ua, va), TextureFrame(b, ub, vb), box);
    return true;
}

CPoint DevicePoint(const CDC& dc, CVector position, bool flatten) {
    if (flatten) position.z = 0;
    CPoint p = position.ToScreenPoint();
    dc.LPtoDP(&p);
    return p;
}

// The mesh's edges in id order as edge records; du and dv from the caller
// when given (tiled textures).
std::vector<TextureMapping> EdgeTable(const CMesh& mesh, const CDC& dc, bool flatten) {
    std::vector<TextureMapping> table;
    for (const auto& [id, edge] : mesh.EdgeMap()) {
        if (edge == nullptr || edge->GetStart() == nullptr || edge->GetEnd() == nullptr) continue;
        const CVertex& a = *edge->GetStart();
        const CVertex& b = *edge->GetEnd();
        TextureMapping record;
        if (MakeEdge(DevicePoint(dc, a.m_position, flatten), a.m_texU, a.m_texV,
                     DevicePoint(dc, b.m_position, flatten), b.m_texU, b.m_texV, record))
            table.push_back(record);
    }
    return table;
}

// A span of a scan line clipped to the visible columns, with the texture
// coordinates at its first visible pixel and their steps.
struct Span {
    int from = 0;
    int to = -1;
    double u = 0, v = 0, du = 0, dv = 0;
};

bool ClipSpan(const TextureMapping& left, const TextureMapping& right, bool tiled, int cols,
              const CRect& visible, Span& span) {
    const int x0 = left.x;
    const int x1 = right.x;
    span.u = left.u;
    span.v = left.v;
    if (tiled) {
        span.du = cols > 0 ? 1.0 / cols : 0.0;
        span.dv = 0;
    } else if (x1 != x0) {
        span.du = (right.u - left.u) / (static_cast<double>(x1) - x0);
        span.dv = (right.v - left.v) / (static_cast<double>(x1) - x0);
    } else {
        span.du = span.dv = 0;
    }
    span.from = std::max(x0, visible.left);
    span.to = std::min(x1, visible.right - 1);
    if (span.from > span.to) return false;
    // The texture keeps its place when the span's start lies out of view.
    const double skipped = static_cast<double>(span.from) - x0;
    AdvanceWrapped(span.u, span.du, skipped);
    AdvanceWrapped(span.v, span.dv, skipped);
    return true;
}

// Scans the table from the largest top down, row by row over the visible
// rows: an edge is active from its top row down to the row above its bottom.
// The active edges, sorted by x, give spans in pairs.
template <class SpanFn>
void ScanEdgeTable(std::vector<TextureMapping>& table, const CRect& visible, bool tiled, int cols,
                   SpanFn onSpan) {
    if (table.empty() || visible.right <= visible.left || visible.bottom <= visible.top) return;
    std::stable_sort(table.begin(), table.end(),
                     [](const TextureMapping& a, const TextureMapping& b) { return a.box.top > b.box.top; });
    int lowest = table.front().box.bottom;
    for (const TextureMapping& e : table)
        lowest = std::min(lowest, e.box.bottom);
    const int firstRow = std::min(table.front().box.top, visible.bottom - 1);
    const int lastRow = std::max(lowest, visible.top);
    auto step = tiled ? StepEdgeToScanline : StepEdgeToScanlineWrapV;

    std::vector<TextureMapping*> active;
    std::size_t next = 0;
    for (int y = firstRow; y >= lastRow; --y) {
        std::erase_if(active, [y](const TextureMapping* e) { return e->box.bottom >= y; });
        for (; next < table.size() && table[next].box.top >= y; ++next) {
            TextureMapping& e = table[next];
            if (e.box.bottom >= y) continue; // wholly below the visible rows
            const double late = static_cast<double>(e.box.top) - y;
            if (late > 0) {
                // Joins below its top (rows out of view): the steps it missed.
                if (tiled)
                    AdvanceWrapped(e.u, e.du, late - 1);
                else
                    e.u += e.du * (late - 1);
                AdvanceWrapped(e.v, e.dv, late - 1);
                e.steps = 1;
            }
            active.push_back(&e);
        }
        for (TextureMapping* e : active)
            step(*e, y, 0.0, 0);
        std::stable_sort(active.begin(), active.end(),
                         [](const TextureMapping* a, const TextureMapping* b) { return a->x < b->x; });
        for (std::size_t i = 0; i + 1 < active.size(); i += 2) {
            Span span;
            if (ClipSpan(*active[i], *active[i + 1], tiled, cols, visible, span)) onSpan(y, span);
        }
    }
}

struct Rgb {
    double r, g, b;
};

Rgb FromColorRef(COLORREF c) {
    return {static_cast<double>(GetRValue(c)), static_cast<double>(GetGValue(c)),
            static_cast<double>(GetBValue(c))};
}

int Channel(double value) {
    return static_cast<int>(std::clamp(value, 0.0, 255.0));
}

COLORREF ToColorRef(const Rgb& c) {
    return RGB(Channel(c.r), Channel(c.g), Channel(c.b));
}

Rgb Mix(const Rgb& under, const Rgb& over, double a) {
    return {(1 - a) * under.r + a * over.r, (1 - a) * under.g + a * over.g, (1 - a) * under.b + a * over.b};
}

// The texel of the fill pixels at (u, v); null without pixels or outside them.
const FillTexel* TexelAt(const FillPixelArray* pixels, int rows, int cols, double u, double v) {
    if (pixels == nullptr || rows <= 0 || cols <= 0) return nullptr;
    const double row = std::trunc((rows - 1) * v);
    const double col = std::trunc((cols - 1) * u);
    if (!(row >= 0 && row < rows && col >= 0 && col < cols)) return nullptr;
    const std::size_t index =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
    return index < pixels->size() ? &(*pixels)[index] : nullptr;
}

// The frame rectangle's pixel at (x, y) in the pre-pass results; null when
// it lies outside or holds no result.
FillTexel* StoredResult(CFigure::GdiFillState& state, int x, int y) {
    const CRect& r = state.rect;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return nullptr;
    const std::size_t index =
        static_cast<std::size_t>(y - r.top) * static_cast<std::size_t>(r.right - r.left) +
        static_cast<std::size_t>(x - r.left);
    return index < state.texels.size() ? &state.texels[index] : nullptr;
}

void ReportPaintFailure(CFigure::GdiFillState& state, const char* text) {
    if (state.failureReported) return;
    state.failureReported = true;
    std::fprintf(stderr, "OrvoCAD: %s\n", text);
}

} // namespace

void CFigure::FillPatternScanlines(CDC* dc, COLORREF colour, bool picture) {
    if (!picture && (FillOpaquePolygonsGdi(dc, colour) || FillTranslucentPolygonsGdi(dc, colour))) return;
    if (dc == nullptr) return;
    try {
        const auto positions = GetMesh().GetVertexPositions();
        m_outline.assign(positions.begin(), positions.end());
        // Painting never changes the figure: open ends are joined on a copy.
        std::unique_ptr<CMesh> closed;
        const CMesh* outline = &GetMesh();
        if (!GetMesh().IsSingleLoop()) {
            closed = std::make_unique<CMesh>(GetMesh());
            if (!closed->CloseGaps()) return;
            outline = closed.get();
        }
        const bool tiled = m_fillMapping == 0;
        const int rows = GetFillRows();
        const int cols = GetFillCols();
        std::vector<TextureMapping> table = EdgeTable(*outline, *dc, true);
        if (table.empty()) return;
        if (tiled)
            for (TextureMapping& e : table) {
                e.du = 0;
                e.dv = rows > 0 ? (e.vBottom - e.vTop) / rows : 0.0;
            }

        gdi_fill::DeviceUnitsScope device(*dc);
        if (!device.Ok()) return;
        const CRect visible = gdi_fill::VisibleDeviceArea(*dc);
        const FillPixelArray* pixels = GetFillPixels();
        const double op = std::clamp(PaintOpacity(m_opacity), 0.0, 1.0);
        const Rgb fill = FromColorRef(colour);
        const int kind = m_fillKind;

        ScanEdgeTable(table, visible, tiled, cols, [&](int y, Span span) {
            for (int x = span.from; x <= span.to; ++x) {
                const COLORREF screen = dc->GetPixel(x, y);
                if (screen != CLR_INVALID) {
                    const Rgb s = FromColorRef(screen);
                    const FillTexel* t = TexelAt(pixels, rows, cols, span.u, span.v);
                    const Rgb texel = t ? Rgb{t->r, t->g, t->b} : Rgb{};
                    bool paint = true;
                    Rgb out{};
                    switch (kind) {
                    case 0:
                        out = Mix(s, fill, op);
                        break;
                    case 1:
                        if (const FillTexel* stored = tiled ? StoredResult(Rare().gdiFillState, x, y) : nullptr;
                            stored && stored->a != 0)
                            out = {stored->r, stored->g, stored->b};
                        else if (t)
                            out = Mix(s, texel, t->a / 255.0 * op);
                        else
                            paint = false;
                        break;
                    case 2:
                        out = texel;
                        paint = t != nullptr;
                        break;
                    case 3:
                        out = Mix(texel, fill, op);
                        paint = t != nullptr;
                        break;
                    case 4:
                        out = {texel.r / 255 * fill.r / 255 * 255, texel.g / 255 * fill.g / 255 * 255,
                               texel.b / 255 * fill.b / 255 * 255};
                        paint = t != nullptr;
                        break;
                    default:
                        paint = false;
                        break;
                    }
                    if (paint) dc->SetPixelV(x, y, ToColorRef(out));
                }
                span.u = WrapTextureCoord(span.u + span.du);
                span.v = WrapTextureCoord(span.v + span.dv);
            }
        });
    } catch (...) {
        ReportPaintFailure(Rare().gdiFillState, kImageProblem);
    }
}

void CFigure::FillTextureScanlines(CDC* dc) {
    if (dc == nullptr) return;
    try {
        RefreshFrame(true);
        if (RareOrDefault().frameHandles.size() < 8) return;
        m_outline2.assign(RareOrDefault().frameHandles.begin(), RareOrDefault().frameHandles.begin() + 8);
        // The open chain through the eight frame corners, textured from its
        // own frame box.
        CFigure frame;
        frame.SetMeshFromPolylines(OutlinePolylines{m_outline2});
        frame.RefreshFrame(true);
        const int rows = GetFillRows();
        const int cols = GetFillCols();
        std::vector<TextureMapping> table = EdgeTable(frame.GetMesh(), *dc, false);
        for (TextureMapping& e : table) {
            e.du = 0;
            e.dv = rows > 0 ? -1.0 / rows : 0.0;
        }

        CRect rect = m_frameBox.ScreenRect();
        dc->LPtoDP(&rect);
        gdi_fill::DeviceUnitsScope device(*dc);
        if (!device.Ok()) return;
        const CRect visible = gdi_fill::VisibleDeviceArea(*dc);
        // The frame rectangle (both edges included) within the visible area.
        const CRect clipped{
            std::max(std::min(rect.left, rect.right), visible.left),
            std::max(std::min(rect.top, rect.bottom), visible.top),
            static_cast<int>(std::min<long long>(std::max(rect.left, rect.right) + 1LL, visible.right)),
            static_cast<int>(std::min<long long>(std::max(rect.top, rect.bottom) + 1LL, visible.bottom))};
        Rare().gdiFillState.rect = CRect{};
        Rare().gdiFillState.texels.clear();
        if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return;
        try {
            if (gdi_fill::TakeScratchFailure()) throw std::bad_alloc();
            Rare().gdiFillState.texels.assign(static_cast<std::size_t>(clipped.right - clipped.left) *
                                             static_cast<std::size_t>(clipped.bottom - clipped.top),
                                         FillTexel{});
        } catch (const std::exception&) {
            Rare().gdiFillState.texels.clear();
            ReportPaintFailure(Rare().gdiFillState, kHatchMemoryProblem);
            return;
        }
        Rare().gdiFillState.rect = clipped;

        const FillPixelArray* pixels = GetFillPixels();
        const double op = std::clamp(PaintOpacity(m_opacity), 0.0, 1.0);
        ScanEdgeTable(table, visible, true, cols, [&](int y, Span span) {
            for (int x = span.from; x <= span.to; ++x) {
                FillTexel* result = StoredResult(Rare().gdiFillState, x, y);
                const FillTexel* t = result ? TexelAt(pixels, rows, cols, span.u, span.v) : nullptr;
                const COLORREF screen = t ? dc->GetPixel(x, y) : CLR_INVALID;
                if (screen != CLR_INVALID) {
                    const Rgb mixed = Mix(FromColorRef(screen), Rgb{t->r, t->g, t->b}, t->a / 255.0 * op);
                    *result = FillTexel{static_cast<float>(mixed.r), static_cast<float>(mixed.g),
                                        static_cast<float>(mixed.b), 1.0f};
                }
                span.u = WrapTextureCoord(span.u + span.du);
                span.v = WrapTextureCoord(span.v + span.dv);
            }
        });
    } catch (...) {
        ReportPaintFailure(Rare().gdiFillState, kHatchProblem);
    }
}
