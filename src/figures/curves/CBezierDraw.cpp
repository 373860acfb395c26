// The curve's drawing: GDI (Draw, DrawBody, the selection pass and the pen
// rubber band) and the antialiased renderer (Render), with the predicates the
// drawing's display consults (IsSimpleLine, NeedsBuild, IsBezierChain).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/curves/MeshStroke.h"
#include "figures/surfaces/SurfaceSmoothing.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "platform/gdi/CDC.h"
#include "platform/render/IRenderer.h"
#include "platform/render_types.h"

namespace {

// Upper limit on the samples taken along a curve that is not a chain. For a chain it only enters
// the cache key, since BuildPath uses the control points themselves.
constexpr int kChainSamples = 150;

// The typeid test is exact, so a class derived from CBezier does not pass by inheritance; CCercle
// is let in by its class name.
bool IsPlainCurveClass(const CBezier& curve) {
    return typeid(curve) == typeid(CBezier) || curve.GetClassNameRef() == "CCercle";
}

// The path through the points: one cubic segment per anchor for a chain, else
// a line to each point; closed when the ends meet within 1e-9 in x and y.
void BuildPath(PathGeometry& path, const std::vector<CVector>& points, bool chain) {
    path.Clear();
    if (points.empty()) return;
    auto screen = [](const CVector& v) {
        PointD p;
        v.ToScreenXY(p.x, p.y);
        return p;
    };
    path.MoveTo(screen(points[0]));
    if (chain) {
        // Each step takes two handles and the next anchor: 7 points give k = 1 and 4, two
        // segments. The bound leaves out trailing points that do not complete a group of three.
        for (std::size_t k = 1; k + 2 < points.size(); k += 3)
            path.BezierTo(screen(points[k]), screen(points[k + 1]), screen(points[k + 2]));
    } else {
        for (std::size_t i = 1; i < points.size(); ++i)
            path.LineTo(screen(points[i]));
    }
    const CVector& a = points.front();
    const CVector& b = points.back();
    // The ends are compared in figure coordinates, not on screen, so zoom does not decide whether
    // the path closes. A lone point is its own front and back, hence the size test.
    if (points.size() > 1 && std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9) path.Close();
}

// The paths hold screen coordinates, so the key starts from the view state: a change of view must
// rebuild them even when no point has moved. Knots, colours and fill are not included; callers mix
// in whatever else their path depends on.
std::uint64_t ControlKey(const std::vector<CVector>& points) {
    std::uint64_t key = CTVector().ViewStateHash();
    for (const CVector& p : points) {
        HashMixDouble(key, p.x);
        HashMixDouble(key, p.y);
        HashMixDouble(key, p.z);
        HashMixDouble(key, p.w);
    }
    return key;
}

} // namespace

// True when the control points can be handed directly to a cubic path. The count must be 3k + 1
// (4, 7, 10...). A knot vector whose size does not fit the count and degree is ignored and the
// points are taken as a chain; one that fits must be cubic, with clamped ends and inner knots in
// equal triples.
bool CBezier::IsBezierChain() const {
    const std::size_t n = controlPoints.size();
    if (n < 4 || (n - 1) % 3 != 0) return false;
    if (uDegree < 0 || uKnots.size() != n + static_cast<std::size_t>(uDegree) + 1) return true;
    if (uDegree != 3) return false;
    const std::size_t count = uKnots.size();
    for (std::size_t i = 0; i < count; ++i) {
        double expected;
        if (i <= 3)
            expected = uKnots.front();
        else if (i >= count - 4)
            expected = uKnots.back();
        else
            expected = uKnots[3 * ((i - 4) / 3) + 4];
        // Written as a negated <= so that a NaN knot also fails.
        if (!(std::fabs(uKnots[i] - expected) <= 1e-6)) return false;
    }
    return true;
}

bool CBezier::IsSimpleLine() {
    return IsPlainCurveClass(*this) && !isSurface && !isVolume && !hasDeformer && GetClipFigures().empty() &&
           IsFillReady();
}

// Built, and without a textured fill (the fill pixel pool is process-wide).
bool CBezier::PaintsOffUiThread() {
    return IsSimpleLine() && !m_buildPending && RareOrDefault().fillImageFile.empty();
}

// True only when the build is pending and the outline can still be drawn without it, either as a
// chain or by sampling. False therefore does not mean built: RenderPending answers it with the box
// placeholder.
bool CBezier::NeedsBuild() {
    if (!m_buildPending || !GetClipFigures().empty() || IsPerspective()) return false;
    if (typeid(*this) == typeid(CBezier) && IsBezierChain()) return true;
    std::vector<CVector> probe;
    // A two-sample trial run; only its success matters, and the points are thrown away.
    return SampleSpline(probe, 2);
}

// ---- GDI ------------------------------------------------------------------------------

void CBezier::DrawReferenceCross(CDC* dc) const {
    // The arms are added after projection, so the cross keeps its size at any zoom.
    const CPoint c = m_refPoint.ToScreenPoint();
    dc->MoveTo(c.x, c.y - 15);
    dc->LineTo(c.x, c.y + 15);
    dc->MoveTo(c.x - 15, c.y);
    dc->LineTo(c.x + 15, c.y);
}

void DrawMeshStroked(const CFigure& figure, CDC* dc) {
    CBrush brush;
    brush.CreateSolidBrush(figure.GetColourSet().fill);
    const CPen previousPen = dc->SelectObject(figure.MakeStrokePen());
    const CBrush previousBrush = dc->SelectObject(brush);
    std::size_t count = 0;
    const CVector4* waiting = figure.WaitingMeshPoints(count);
    if (waiting != nullptr)
        // The chain a waiting mesh is made of, drawn as its mesh draws: a
        // drag of many curves makes none of their meshes.
        CMesh::DrawChain(waiting, count, dc);
    else
        figure.GetMesh().Draw(dc);
    // The local brush must be out of the device context before it is destroyed at the end of this
    // function.
    dc->SelectObject(previousPen);
    dc->SelectObject(previousBrush);
}

void CBezier::DrawBody(CDC* dc) {
    if (dc == nullptr) return;
    Regenerate(dc);
    if (hasDeformer && m_selectState == 0 && deformer) deformer->Draw(dc);
    if (isVolume) {
        MakeVolumeFromSurface(this, dc);
        ShadeOrStroke(dc);
    } else if (isSurface) {
        Tessellate(dc);
    } else {
        DrawMeshStroked(*this, dc);
    }
    if (!IsEmbedded() && IsFigureHighlighted(this)) DrawHighlight(dc);
    if (HandlesActive()) DrawReferenceCross(dc);
}

void CBezier::Draw(CDC* dc) {
    if (dc == nullptr) return;
    if (hasDeformer && m_selectState == 0 && deformer) deformer->Draw(dc);
    if (isVolume) {
        // The volume's first run samples it; later runs keep its mesh.
        MakeVolumeFromSurface(this, dc);
        ShadeOrStroke(dc);
    } else if (isSurface) {
        Tessellate(dc);
    } else if (!GetClipFigures().empty()) {
        // Clips are applied in list order to a copy, so ClipBy never runs on this figure. This
        // branch returns early, without the highlight or the reference cross.
        CBezier copy;
        copy.CopyFrom(*this);
        for (CFigure* clip : GetClipFigures())
            copy.ClipBy(clip, false);
        copy.FillSolidGdi(dc, m_filled != 0);
        return;
    } else {
        // The fill goes down before DrawBody so that the stroke lies on top of it.
        if (m_filled) {
            if (RareOrDefault().fillImageFile.empty()) {
                FillPatternScanlines(dc, m_fillRgb, false);
            } else if (!FillAlphaBlend(dc)) {
                // The empty scratch picture: the fill image is not at hand.
                if (m_fillMapping == 0) FillTextureScanlines(dc);
                FillPatternScanlines(dc, m_fillRgb, true);
            }
        }
        DrawBody(dc);
    }
    if (!IsEmbedded()) UpdateHighlight(dc);
    if (HandlesActive()) DrawReferenceCross(dc);
}

void CBezier::DrawSelection(CDC* dc) {
    if (!IsEmbedded()) UpdateHighlight(dc);
    if (dc != nullptr && HandlesActive()) DrawReferenceCross(dc);
}

// Circles draw the same selection pass.
bool CBezier::SelectionPassIdle() const {
    return HighlightAndCrossIdle();
}

bool CBezier::DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) {
    if (controlPoints.empty()) {
        // With no stored points the next band finds a previous count of 0 and erases nothing,
        // whatever screenPointCount still says.
        screenPoints.clear();
        return false;
    }
    return DrawPenRubberBand(mode, dc, point);
}

namespace {
// Where a pen curve's band is cut in two: the last two segments, which a
// drag of the pen changes, are drawn apart from the chain before them, so
// that a move erases and draws only them. 0 (one piece) for anything but a
// pen chain of three segments or more.
int BandSplit(const CBezier& curve, int n) {
    if (typeid(curve) != typeid(CBezier) || n < 10 || (n - 1) % 3 != 0) return 0;
    // The two pieces share the point at the split: 10 points give 3, so points 0 to 3 form the
    // first piece and 3 to 9 the last two segments.
    return n - 7;
}
} // namespace

// Draws in R2_NOTXORPEN, where a second pass over the same pixels restores them: the old band is
// drawn again from screenPoints, then the new one is drawn and its points, count and split are
// stored for the next call.
bool CBezier::DrawPenRubberBand(unsigned /*mode*/, CDC* dc, const CVector& /*point*/) {
    std::vector<CPoint> points;
    points.reserve(controlPoints.size());
    for (const CVector& p : controlPoints)
        points.push_back(p.ToScreenPoint());
    const int n = static_cast<int>(std::min<std::size_t>(points.size(), 0x7fffffff));
    const int previousCount = std::min<int>(screenPointCount, static_cast<int>(screenPoints.size()));
    const bool shown = (m_redrawMark || screenPointCount == n) && previousCount > 0;
    // The pieces the last band was drawn in stay where they did not change.
    int kept = 0;
    // The head stays on screen only if all its points, the shared one included, are unchanged. The
    // bounds on screenSplit keep the comparison inside both arrays.
    if (shown && screenSplit > 0 && screenSplit < previousCount && screenSplit < n &&
        std::equal(points.begin(), points.begin() + screenSplit + 1, screenPoints.begin()))
        kept = screenSplit;
    // A kept head fixes the split where it was drawn. If a 10-point band split at 3 grows to 13
    // points, the split stays 3 instead of moving to 6, and the tail covers 10 points.
    const int split = kept > 0 ? kept : BandSplit(*this, n);
    if (dc != nullptr) {
        const CPen previousPen = dc->SelectObject(MakeStrokePen());
        const int previousRop = dc->SetROP2(R2_NOTXORPEN);
        if (shown) {
            const int oldSplit = screenSplit > 0 && screenSplit < previousCount ? screenSplit : 0;
            // A head that is not kept is erased up to the old split, not the new one, since that
            // is how it was drawn.
            if (kept == 0 && oldSplit > 0) dc->PolyBezier(screenPoints.data(), oldSplit + 1);
            dc->PolyBezier(screenPoints.data() + oldSplit, previousCount - oldSplit);
        }
        const auto stroke = [dc](const CPoint* first, int count) {
            dc->BeginPath();
            dc->PolyBezier(first, count);
            dc->EndPath();
            dc->StrokePath();
        };
        if (kept == 0 && split > 0) stroke(points.data(), split + 1);
        stroke(points.data() + split, n - split);
        dc->SetROP2(previousRop);
        dc->SelectObject(previousPen);
    }
    // Replaced only now, because the erasing above reads the old points.
    screenPoints = std::move(points);
    screenPointCount = n;
    screenSplit = split;
    m_redrawMark = 1;
    return true;
}

// ---- The antialiased renderer ------------------------------------------------------

bool CBezier::RenderPending(vrk::IRenderer* renderer) {
    const double scale = RendererPixelsPerUnit(renderer);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_box.Corner(0).ToScreenXY(x0, y0);
    m_box.Corner(7).ToScreenXY(x1, y1);
    const double w = std::fabs(x1 - x0) * scale;
    const double h = std::fabs(y1 - y0) * scale;
    if ((w < 1.5 && h < 1.5) || !NeedsBuild()) {
        RenderBoxPlaceholder(renderer, m_strokeBrush.lbColor);
        return false;
    }
    const bool chain = typeid(*this) == typeid(CBezier) && IsBezierChain();
    int n = kChainSamples;
    if (!chain) {
        // Two samples for every three pixels of box width plus height, held between 12 and 150: a
        // 30 by 15 box gives 30 samples, a 2 by 2 box gets 12.
        const double wanted = std::trunc(2.0 * (w + h) / 3.0);
        n = wanted < 12.0 ? 12 : wanted > kChainSamples ? kChainSamples : static_cast<int>(wanted);
    }
    std::uint64_t key = ControlKey(controlPoints);
    // The sample count and the fill flag shape the paths but are not in ControlKey, so they are
    // mixed in here.
    HashMixDouble(key, static_cast<double>(n));
    HashMixDouble(key, m_filled ? 1.0 : 0.0);
    if (key != pathCacheKey) {
        pathCacheKey = key;
        if (chain) {
            BuildPath(CachedStrokePath(), controlPoints, true);
        } else {
            std::vector<CVector> samples;
            // A failed sampling leaves an empty path, which stays cached until the key changes.
            if (!SampleSpline(samples, n)) samples.clear();
            BuildPath(CachedStrokePath(), samples, false);
        }
        CachedFillPath().Clear();
        if (m_filled && RareOrDefault().fillImageFile.empty()) {
            CachedFillPath() = CachedStrokePath();
            // Only the fill's copy is closed; the stroke of an open curve stays open.
            if (!CachedFillPath().closed && !CachedFillPath().segments.empty()) CachedFillPath().Close();
        }
    }
    return true;
}

bool CBezier::RenderBuilt(vrk::IRenderer* renderer) {
    // Must come first: its result tells whether the paths below have to be made again even if the
    // key matches.
    const bool rebuilt = RenderTopology(RendererUnitsPerPixel(renderer), true); // fills only when filled
    if (RenderTinyAsDot(renderer, m_strokeBrush.lbColor)) return false;
    // Anything but an unclipped chain outside perspective keeps the paths as RenderTopology left
    // them. Chains get true cubic segments instead.
    if (m_className != "CBezier" || !GetClipFigures().empty() || IsPerspective() || !IsBezierChain()) return true;
    const bool solidFill = m_filled && RareOrDefault().fillImageFile.empty();
    std::uint64_t key = ControlKey(controlPoints);
    key = (key ^ static_cast<std::uint64_t>(solidFill ? 1 : 0)) * 1099511628211ull;
    if (!rebuilt && key == pathCacheKey) return true;
    pathCacheKey = key;
    BuildPath(CachedStrokePath(), controlPoints, true);
    CachedFillPath().Clear();
    if (solidFill) {
        CachedFillPath() = CachedStrokePath();
        if (!CachedFillPath().closed && !CachedFillPath().segments.empty()) CachedFillPath().Close();
    }
    return true;
}

void CBezier::Render(vrk::IRenderer* renderer) {
    if (renderer == nullptr || isSurface || isVolume) return;
    if (!(m_buildPending ? RenderPending(renderer) : RenderBuilt(renderer))) return;
    const PaintStyle paint = StrokePaintStyle();
    renderer->SetAntialias(true);
    if (m_filled) RenderFillD2D(renderer);
    renderer->StrokePath(CachedStrokePath(), paint);
    renderer->SetAntialias(false);
}
