// Antialiased painting of a figure: the transparency around the class's
// Render (opacity layers, two-point, guide-curve and outline fades), the fill
// of the projected outline, the projected outline paths with their caches and
// the dot drawn for figures smaller than a pixel.
#include "figures/base/CFigure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "figures/base/FigureHash.h"
#include "figures/outlines/FigureOutlines.h"
#include "figures/outlines/FillBitmap.h"
#include "figures/outlines/PaintCacheFresh.h"
#include "geometry/CTVector.h"
#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/render/IRenderer.h"

namespace {

// The timed steps of rendering a figure, run for every figure drawn.
constinit PerfCounterSite g_renderTopo{perf_names::kRenderTopo};
constinit PerfCounterSite g_renderChain{perf_names::kRenderChain};
constinit PerfCounterSite g_renderKey{perf_names::kRenderKey};
constinit PerfCounterSite g_renderProject{perf_names::kRenderProject};
constinit PerfCounterSite g_renderSolidFill{perf_names::kRenderSolidFill};

// Per thread: tiles of a repaint draw figures on several threads at once.
bool& InsideLayerFlag() {
    thread_local bool inside = false;
    return inside;
}

// Runs while RenderD2D draws a figure inside a layer it pushed: however the
// figure's Render ends, the flag is cleared and the layer popped.
class InsideLayer {
public:
    explicit InsideLayer(vrk::IRenderer* renderer) : m_renderer(renderer) { InsideLayerFlag() = true; }
    ~InsideLayer() {
        InsideLayerFlag() = false;
        m_renderer->PopOpacity();
    }
    InsideLayer(const InsideLayer&) = delete;
    InsideLayer& operator=(const InsideLayer&) = delete;

private:
    vrk::IRenderer* m_renderer;
};

void DrawInsideLayer(CFigure& figure, vrk::IRenderer* renderer) {
    InsideLayer layer(renderer);
    figure.Render(renderer);
}

// Switches a renderer setting on and back off however the block is left.
template <void (vrk::IRenderer::*Set)(bool)> class Switched {
public:
    explicit Switched(vrk::IRenderer* renderer) : m_renderer(renderer) { (m_renderer->*Set)(true); }
    ~Switched() { (m_renderer->*Set)(false); }
    Switched(const Switched&) = delete;
    Switched& operator=(const Switched&) = delete;

private:
    vrk::IRenderer* m_renderer;
};

std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Identifies a guide-curve fade's mask: the guide fractions, the box on the
// screen and the two opacities.
std::uint64_t FadeKey(const std::vector<CVector>& guide, double x, double y, double w, double h,
                      double opacity, float fadeOpacity) {
    std::uint64_t key = 0x14650FB0739D0383ull;
    auto step = [&key](double v) { key = (key ^ Bits(v)) * 0x100000001B3ull; };
    for (const CVector& g : guide) {
        step(g.x);
        step(g.y);
    }
    step(x);
    step(y);
    step(w);
    step(h);
    step(opacity);
    step(static_cast<double>(fadeOpacity));
    return key;
}

// Makes the path hold the segments, as a cleared path given them one by one
// would, in storage of about their size.
void SetPathSegments(PathGeometry& path, const std::vector<PathSegment>& segments, bool closed) {
    path.segments.assign(segments.data(), segments.data() + segments.size());
    path.closed = closed;
    path.revision = NextRevision();
}

PointD ScreenPoint(const CVector& v) {
    PointD p;
    v.ToScreenXY(p.x, p.y);
    return p;
}

double Distance(const PointD& a, const PointD& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double TotalLength(const std::vector<std::vector<PointD>>& lists) {
    double length = 0;
    for (const auto& list : lists)
        for (std::size_t i = 1; i < list.size(); ++i)
            length += Distance(list[i - 1], list[i]);
    return length;
}

} // namespace

bool& FreshFlag() {
    thread_local bool fresh = false;
    return fresh;
}

bool PaintCachesFresh() {
    return FreshFlag();
}

FreshPaintCaches::FreshPaintCaches() : m_was(FreshFlag()) {
    FreshFlag() = true;
}

FreshPaintCaches::~FreshPaintCaches() {
    FreshFlag() = m_was;
}

bool IsInsideFadeLayer() {
    return InsideLayerFlag();
}

void ResetFigurePaintState() {
    InsideLayerFlag() = false;
    ClearFillBitmapCache();
}

double RendererPixelScale(vrk::IRenderer* renderer) {
    const Matrix2D m = renderer != nullptr ? renderer->GetTransform() : Matrix2D();
    // A mirrored mapping (y up) scales as much as an upright one.
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    if (std::isfinite(det) && det != 0) return std::sqrt(std::fabs(det));
    return 1.0;
}

double RendererUnitsPerPixel(vrk::IRenderer* renderer) {
    return 1.0 / RendererPixelScale(renderer);
}

bool CFigure::StrokesOutline() {
    return true;
}

// ---- Transparency ------------------------------------------------------------

void CFigure::RenderD2D(vrk::IRenderer* renderer) {
    if (renderer == nullptr) return;
    const bool inside = InsideLayerFlag();
    const double opacity = PaintOpacity(m_opacity);

    if (!inside && m_fadeKind == 4 && RareOrDefault().fadeGuide.size() > 1) {
        double x0, y0, w, h;
        BoxScreenExtent(m_box, x0, y0, w, h);
        // The guide's box fractions back to drawing points, then projected:
        // read straight off the screen rectangle they would come out upside
        // down wherever the view has y up.
        std::vector<PointD> guide;
        guide.reserve(RareOrDefault().fadeGuide.size());
        const double sizeX = m_box.max.x - m_box.min.x;
        const double sizeY = m_box.max.y - m_box.min.y;
        for (const CVector& g : RareOrDefault().fadeGuide)
            guide.push_back(ScreenPoint(CVector(m_box.min.x + g.x * sizeX, m_box.min.y + g.y * sizeY, 0)));
        const std::uint64_t key = FadeKey(RareOrDefault().fadeGuide, x0, y0, w, h, m_opacity, RareOrDefault().fadeOpacity);
        renderer->PushPathFade(this, key, guide.data(), guide.size(), RectD().Set(x0, y0, x0 + w, y0 + h),
                               static_cast<float>(opacity), RareOrDefault().fadeOpacity);
        DrawInsideLayer(*this, renderer);
        return;
    }

    if (inside || m_fadeKind != 3) {
        CVector start, end;
        if (!inside && GetFadePoints(start, end)) {
            renderer->PushGradientOpacity(ScreenPoint(start), ScreenPoint(end), static_cast<float>(opacity),
                                          RareOrDefault().fadeOpacity, m_fadeKind == 0);
            DrawInsideLayer(*this, renderer);
            return;
        }
        // A Decal texture spends its opacity on the tint, not on a layer.
        const bool decal = m_fillKind == 3 && !RareOrDefault().fillImageFile.empty();
        if (!inside && !decal && opacity >= 0 && opacity < 0.999) {
            renderer->PushOpacity(static_cast<float>(opacity));
            DrawInsideLayer(*this, renderer);
        } else {
            Render(renderer);
        }
        return;
    }

    // Along the outline: everything at the start opacity without the outline,
    // then the outline in pieces whose alpha runs to the end opacity.
    {
        Switched<&vrk::IRenderer::SetOutlinesOff> outlinesOff(renderer);
        renderer->PushOpacity(static_cast<float>(opacity));
        DrawInsideLayer(*this, renderer);
    }
    if (!StrokesOutline()) return;
    std::vector<std::vector<PointD>> lists;
    for (const OutlinePoints& polyline : GetOutlinePolylines()) {
        std::vector<PointD> points;
        points.reserve(polyline.size());
        for (const CVector& v : polyline)
            points.push_back(ScreenPoint(v));
        lists.push_back(std::move(points));
    }
    double length = TotalLength(lists);
    if (!(length > 1e-9) || !std::isfinite(length)) return;
    const double step = length / 96;
    for (auto& list : lists) {
        if (list.size() < 2) continue;
        std::vector<PointD> dense{list.front()};
        for (std::size_t i = 1; i < list.size(); ++i) {
            const PointD a = list[i - 1];
            const PointD b = list[i];
            const int pieces = static_cast<int>(Distance(a, b) / step) + 1; // at most 97
            for (int k = 1; k < pieces; ++k) {
                const double f = static_cast<double>(k) / pieces;
                dense.push_back(PointD().Set(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f));
            }
            dense.push_back(b);
        }
        list = std::move(dense);
    }
    length = TotalLength(lists);
    if (!(length > 1e-9)) return;

    PaintStyle style = StrokePaintStyle();
    const double pieceLength = length / 96;
    const float baseAlpha = style.colour.a;
    Switched<&vrk::IRenderer::SetAntialias> antialias(renderer);
    double walked = 0;
    double pieceStart = 0; // carried from one polyline to the next
    for (const auto& list : lists) {
        std::vector<PointD> piece; // a piece never joins two polylines
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) walked += Distance(list[i - 1], list[i]);
            piece.push_back(list[i]);
            const bool last = i + 1 == list.size();
            if ((walked - pieceStart >= pieceLength || last) && piece.size() > 1) {
                const double t = (pieceStart + walked) / 2 / length;
                style.colour.a = baseAlpha * static_cast<float>(opacity + (RareOrDefault().fadeOpacity - opacity) * t);
                renderer->StrokeDashedPolyline(piece.data(), piece.size(), style);
                piece.erase(piece.begin(), piece.end() - 1);
                pieceStart = walked;
            }
        }
    }
}

// ---- The fill ------------------------------------------------------------------

void CFigure::RenderFillD2D(vrk::IRenderer* renderer) {
    if (renderer == nullptr) return;
    // Inside a layer the layer applies the opacity.
    const double opacity = std::clamp(InsideLayerFlag() ? 1.0 : PaintOpacity(m_opacity), 0.0, 1.0);
    if (!RareOrDefault().fillImageFile.empty() && m_fillKind != 0 && GetFillPixels() != nullptr) {
        Matrix2D map;
        if (!TextureToScreenMatrix(map)) return;
        {
            ProfileScopeGuard scope(perf_names::kRenderTexPixels);
            BuildFillBitmap();
        }
        ProfileScopeGuard scope(perf_names::kRenderTexFill);
        if (RareOrDefault().fillBitmap && !RareOrDefault().fillBitmap->empty()) {
            vrk::PixelSource source;
            source.owner = RareOrDefault().fillBitmap.get();
            source.key = RareOrDefault().fillBitmapHash;
            source.pixels = RareOrDefault().fillBitmap->data();
            source.width = GetFillCols();
            source.height = GetFillRows();
            renderer->FillPathWithBitmap(CachedFillPath(), source, map, m_fillMapping == 0 ? 1 : 0,
                                         m_fillKind == 1 ? static_cast<float>(opacity) : 1.0f);
        }
        return;
    }
    FillStyle fill;
    fill.fillRule = m_fillRule == 1 ? 1 : 0;
    fill.colour = RgbaColor::FromColorRef(m_fillRgb);
    if (m_fillKind == 0) fill.colour.a = static_cast<float>(opacity);
    ProfileScopeGuard scope(g_renderSolidFill);
    renderer->FillPath(CachedFillPath(), fill);
}

// ---- Projected outline paths ---------------------------------------------------

bool CFigure::RenderTopology(double tolerance, bool fillOnlyWhenFilled) {
    // A band of a tiled repaint: the run projected its outlines just before.
    if (PaintCachesFresh()) return false;
    ScreenOutlineCache& cache = ScreenCache();
    // A built curve whose mesh is still to be made is painted from the
    // samples that mesh would be made of, one chain of them in order (the
    // chain its edges would give), so painting makes no mesh.
    std::size_t sampleCount = 0;
    const CVector4* samples = WaitingMeshPoints(sampleCount);
    if (samples != nullptr && sampleCount < 2) sampleCount = 0; // no edge: no chain
    const CMesh& mesh = samples != nullptr ? MeshAsItStands() : GetMesh();
    // Quarter-octave zoom steps, so small zoom changes keep the paths.
    double zoomStep = -1e9;
    if (std::isfinite(tolerance) && tolerance > 0) {
        zoomStep = std::floor(std::log2(tolerance) * 4);
        tolerance = std::exp2(zoomStep / 4);
    } else {
        tolerance = 0;
    }
    // Nothing noted a change of any vertex or edge end since the paths were
    // made, the mesh's tables and the view are as they were: the paths stand,
    // and the keys below, which read every edge and vertex, are not needed.
    ScreenOutlineCache::Stamps stamps;
    stamps.edges = mesh.EdgeTableStamp();
    stamps.vertices = mesh.VertexTableStamp();
    stamps.view = CTVector().ViewStateHash();
    // A curve painted from its samples, and a figure that says so, fills
    // only through its fill path, so it makes that path only when filled;
    // its fill flag then keys the paths as the view does.
    const bool fillPath = m_filled != 0 || (samples == nullptr && !fillOnlyWhenFilled);
    if (!fillPath) stamps.view = figure_hash::Step(stamps.view, std::uint64_t{0x4e4f46494c4c});
    stamps.zoomStep = zoomStep;
    const bool settled = SettledGeometryEpoch(stamps.geometryEpoch);
    if (settled && cache.settled && cache.viewKey != 0 && stamps == cache.stamps) return false;
    cache.settled = false;
    // The steps follow one another: each begins where the last one ended.
    ProfileScopeGuard step(g_renderTopo);
    // The keys are hashed in independent lanes (one a field), joined at the
    // end: a long outline's key then costs a quarter of one chain of steps.
    if (samples != nullptr) {
        // Keyed apart from any mesh's chains by a tag and the count.
        std::uint64_t topology = figure_hash::Step(figure_hash::kOffsetBasis, std::uint64_t{0x53414d50});
        topology = figure_hash::Step(topology, static_cast<std::uint64_t>(sampleCount));
        if (topology == 0) topology = 1;
        if (topology != cache.topologyKey) {
            cache.chains.clear();
            cache.viewKey = 0;
            cache.topologyKey = topology;
        }
    } else {
        std::uint64_t lanes[4] = {figure_hash::kOffsetBasis, figure_hash::kOffsetBasis ^ 1,
                                  figure_hash::kOffsetBasis ^ 2, figure_hash::kOffsetBasis ^ 3};
        for (const auto& [id, edge] : mesh.EdgeMap()) {
            lanes[0] = figure_hash::Step(lanes[0], static_cast<std::int32_t>(id));
            lanes[1] = figure_hash::Step(lanes[1], static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(edge)));
            if (edge == nullptr) continue;
            lanes[2] = figure_hash::Step(
                lanes[2], static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(edge->GetStart())));
            lanes[3] = figure_hash::Step(
                lanes[3], static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(edge->GetEnd())));
        }
        std::uint64_t topology = figure_hash::Step(figure_hash::kOffsetBasis,
                                                   static_cast<std::uint64_t>(mesh.EdgeMap().size()));
        for (std::uint64_t lane : lanes)
            topology = figure_hash::Step(topology, lane);
        if (topology == 0) topology = 1;
        if (topology != cache.topologyKey) {
            ProfileScopeGuard chainScope(g_renderChain);
            cache.chains = MeshEdgeChains(mesh);
            cache.viewKey = 0;
            cache.topologyKey = topology;
        }
    }

    step.Next(g_renderKey);
    std::uint64_t viewKey;
    {
        std::uint64_t lanes[4] = {figure_hash::kOffsetBasis, figure_hash::kOffsetBasis ^ 1,
                                  figure_hash::kOffsetBasis ^ 2, figure_hash::kOffsetBasis ^ 3};
        std::uint64_t points = 0;
        const auto hashPoint = [&lanes, &points](const auto& p) {
            lanes[0] = figure_hash::Step(lanes[0], Bits(p.x));
            lanes[1] = figure_hash::Step(lanes[1], Bits(p.y));
            lanes[2] = figure_hash::Step(lanes[2], Bits(p.z));
            lanes[3] = figure_hash::Step(lanes[3], Bits(p.w));
            ++points;
        };
        for (const auto& chain : cache.chains)
            for (const CVertex* v : chain)
                hashPoint(v->m_position);
        for (std::size_t i = 0; i < sampleCount; ++i)
            hashPoint(samples[i]);
        viewKey = figure_hash::Step(stamps.view, Bits(zoomStep));
        viewKey = figure_hash::Step(viewKey, points);
        for (std::uint64_t lane : lanes)
            viewKey = figure_hash::Step(viewKey, lane);
        if (viewKey == 0) viewKey = 1;
    }
    cache.stamps = stamps;
    cache.settled = settled;
    if (viewKey == cache.viewKey) return false;

    step.Next(g_renderProject);
    // The paths are made in lists the thread keeps, then copied into the
    // figure's at their size: a path grown point by point would hold up to
    // twice its points, and leave each smaller buffer behind on the way.
    thread_local std::vector<PathSegment> fillSegments, strokeSegments;
    fillSegments.clear();
    strokeSegments.clear();
    bool fillClosed = false, strokeClosed = false;
    cache.minX = cache.minY = 1;
    cache.maxX = cache.maxY = 0;
    bool boxEmpty = true;
    auto widen = [&](const PointD& p) {
        if (boxEmpty) {
            cache.minX = cache.maxX = p.x;
            cache.minY = cache.maxY = p.y;
            boxEmpty = false;
            return;
        }
        cache.minX = std::min(cache.minX, p.x);
        cache.maxX = std::max(cache.maxX, p.x);
        cache.minY = std::min(cache.minY, p.y);
        cache.maxY = std::max(cache.maxY, p.y);
    };
    const double t2 = tolerance * tolerance;
    // One chain of n points, at(i) the position of the point i.
    const auto project = [&](std::size_t n, const auto& at) {
        if (n < 2) return;
        PointD p = ScreenPoint(at(0));
        if (fillPath) fillSegments.push_back({kPathMoveTo, p, PointD(), p});
        strokeSegments.push_back({kPathMoveTo, p, PointD(), p});
        widen(p);
        PointD last = p;
        for (std::size_t i = 1; i < n; ++i) {
            p = ScreenPoint(at(i));
            widen(p);
            const double dx = p.x - last.x;
            const double dy = p.y - last.y;
            if (t2 > 0 && i + 1 < n && dx * dx + dy * dy < t2) continue; // never the last point
            last = p;
            if (fillPath) fillSegments.push_back({kPathLineTo, p, PointD(), PointD()});
            strokeSegments.push_back({kPathLineTo, p, PointD(), PointD()});
        }
        if (fillPath) {
            fillSegments.push_back({kPathClose, PointD(), PointD(), PointD()});
            fillClosed = true;
        }
        const CVector a = at(0);
        const CVector b = at(n - 1);
        if (n > 2 && std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9) {
            strokeSegments.push_back({kPathClose, PointD(), PointD(), PointD()});
            strokeClosed = true;
        }
    };
    for (const auto& chain : cache.chains)
        project(chain.size(), [&chain](std::size_t i) -> CVector { return chain[i]->m_position; });
    project(sampleCount, [samples](std::size_t i) -> CVector { return samples[i]; });
    SetPathSegments(CachedFillPath(), fillSegments, fillClosed);
    SetPathSegments(CachedStrokePath(), strokeSegments, strokeClosed);
    cache.viewKey = viewKey;
    return true;
}

bool CFigure::RenderTinyAsDot(vrk::IRenderer* renderer, COLORREF colour) {
    const ScreenOutlineCache& cache = ScreenCache();
    if (renderer == nullptr || !(cache.minX <= cache.maxX)) return false;
    const double s = RendererPixelScale(renderer);
    if (!((cache.maxX - cache.minX) * s < 1.5) || !((cache.maxY - cache.minY) * s < 1.5)) return false;
    const double half = 0.5 / s;
    const double cx = (cache.minX + cache.maxX) / 2;
    const double cy = (cache.minY + cache.maxY) / 2;
    FillStyle fill;
    fill.colour = RgbaColor::FromColorRef(colour);
    renderer->DrawRectangle(RectD().Set(cx - half, cy - half, cx + half, cy + half), fill, nullptr);
    return true;
}
