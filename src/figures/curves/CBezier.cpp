// The curve figure's construction, reset, copies and destruction.

#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/splines/BSpline.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "geometry/splines/SplineInterpolation.h"

namespace {

constexpr int kDefaultSamples = 150;
constexpr std::size_t kKnotRoom = 64;

void EvaluateDefaultSamples(CBezier& c, int p, bool rational) {
    FillUniform(0.0, 1.0, kDefaultSamples, c.uParams);
    c.samplePoints.resize(kDefaultSamples);
    const int count = c.ControlPointCount();
    for (int i = 0; i < kDefaultSamples; ++i)
        c.samplePoints[i] = rational
                                ? EvaluateNurbsPoint(p, c.controlPoints, count, c.uParams[i], c.uKnots)
                                : EvaluateBSplinePoint(p, c.controlPoints, count, c.uParams[i], c.uKnots);
}

// Init, then the ranges, sample count and parameter lists the point
// constructors start from.
void StartFromPoints(CBezier& c) {
    c.uMin = 0.0, c.uMax = 1.0, c.vMin = 0.0, c.vMax = 1.0;
    c.uSampleCount = kDefaultSamples;
    c.uParams.resize(kDefaultSamples + 1);
}

} // namespace

CBezier::CBezier() {
    Init();
}

CBezier::CBezier(const CBezier& other) : CBezier() {
    CopyFrom(other);
}

CBezier::CBezier(ForReading) {
    InitMembers(false);
}

CBezier::~CBezier() = default;

void CBezier::Init() {
    InitMembers(true);
}

void CBezier::InitMembers(bool withControlLists) {
    isSurface = false;
    isVolume = false;
    rebuildFromCurve = false;
    toolMoveBezier = false;
    firstTessellation = true;
    volumeGridPending = true;
    toolSegmentCount = 0;
    m_redrawMark = 0; // no rubber band of this curve is on screen
    rasterDirty = true;
    uSampleCount = kDefaultSamples;
    uControlCount = 4;
    uDegree = 3;
    if (withControlLists) {
        // Room beyond the 50 for the knots an arc cut or a degree raise
        // inserts, so that inserting them does not move the vector.
        uKnots.reserve(kKnotRoom);
        uKnots.resize(50);
        // The v and w knots: kSurfaceKnots zeros each, held empty while
        // nothing has written them (see SurfaceKnots).
        static_assert(kSurfaceKnots == 50);
        if (vKnots.empty() && wKnots.empty()) {
            surfaceKnotsShort = true;
        } else {
            vKnots.resize(kSurfaceKnots);
            wKnots.resize(kSurfaceKnots);
            surfaceKnotsShort = false;
        }
        controlPolygon.resize(50, CVector()); // one default point copied, not fifty made
    }
    elevatedLast = 0;
    uParams.resize(uSampleCount + 1);
    // The v and w lists at uSampleCount + 1 entries, as the surface code
    // reads them: a plain curve never does, so lists still held short stay
    // so (see EnsureSurfaceParams).
    static_assert(kSurfaceParams == kDefaultSamples + 1);
    for (std::vector<double>* params : {&vParams, &wParams})
        if (!surfaceParamsShort || params->size() > kSurfaceParams) params->resize(kSurfaceParams);
    m_className = "CBezier";
    toolLastCount = 0;
    uMin = 0.0, uMax = 1.0, vMin = 0.0, vMax = 1.0;
    vSampleCount = wSampleCount = 0;
    vDegree = vControlCount = 0;
    wDegree = wControlCount = 0;
    storedKind = 0;
    hasDeformer = false;
    deformerHoldsShape = false;
    screenPoints.clear();
    volumePoints1.clear();
    volumePoints2.clear();
    evalPoints.clear();
    deformer.reset();
    m_buttonUpFlag = 0; // not built by the pen tool
    if (GetFillPixels() != nullptr) ReplaceFillPixels(nullptr, 0, 0);
}

void CBezier::EnsureGridSize(unsigned n) {
    if (controlGrid.size() < n) controlGrid.resize(n);
}

void CBezier::EnsureSurfaceParams() {
    if (surfaceKnotsShort) {
        surfaceKnotsShort = false;
        for (std::vector<double>* knots : {&vKnots, &wKnots})
            if (knots->empty()) knots->assign(kSurfaceKnots, 0.0);
    }
    if (!surfaceParamsShort) return;
    surfaceParamsShort = false;
    for (std::vector<double>* params : {&vParams, &wParams})
        if (params->size() < kSurfaceParams) params->resize(kSurfaceParams, 0.0);
}

void CBezier::HoldPlainKnotsShort() {
    surfaceKnotsShort = false;
    if (isSurface || isVolume) return;
    const auto zeros = [](const std::vector<double>& knots) {
        return knots.size() == kSurfaceKnots &&
               std::all_of(knots.begin(), knots.end(), [](double k) { return std::bit_cast<std::uint64_t>(k) == 0; });
    };
    if (!zeros(vKnots) || !zeros(wKnots)) return;
    std::vector<double>().swap(vKnots);
    std::vector<double>().swap(wKnots);
    surfaceKnotsShort = true;
}

const std::vector<double>& CBezier::SurfaceKnots(const std::vector<double>& knots) const {
    static const std::vector<double> zeros(kSurfaceKnots, 0.0);
    return surfaceKnotsShort && knots.empty() ? zeros : knots;
}

std::unique_ptr<CBezier> CBezier::FromFigure(const CFigure& other) {
    auto curve = std::make_unique<CBezier>();
    CBezier& c = *curve;
    // The two outline lists chained, a point equal to the last one skipped.
    std::vector<CVector> chain;
    const std::vector<CVector>& a = other.GetOutlineA();
    const std::vector<CVector>& b = other.GetOutlineB();
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (chain.empty() || !chain.back().Equals(a[i])) chain.push_back(a[i]);
        chain.push_back(b[i]);
    }
    if (chain.size() < 2) {
        chain.clear();
        OutlinePolylines lists = other.GetOutlinePolylines();
        if (!lists.empty()) chain = std::move(lists.front());
    }
    if (chain.size() < 2) return curve;

    // Every interior point twice: each piece of the outline is one segment.
    std::vector<CVector> points;
    points.reserve(chain.size() * 2);
    for (std::size_t j = 0; j < chain.size(); ++j) {
        points.push_back(chain[j]);
        if (j != 0 && j + 1 != chain.size()) points.push_back(chain[j]);
    }
    c.uDegree = 1;
    c.uControlCount = static_cast<int>(points.size()) - 1;
    c.uSampleCount = c.uControlCount;
    if (c.controlPolygon.size() < points.size()) c.controlPolygon.resize(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        c.controlPolygon[k] = points[k];
        c.controlPolygon[k].w = 1.0;
    }
    const std::size_t knots = static_cast<std::size_t>(c.uControlCount) + c.uDegree + 2;
    if (c.uKnots.size() < knots) c.uKnots.resize(knots);
    MakeClampedKnots(c.uControlCount, c.uDegree, c.uKnots, 0.0, 1.0);
    c.uMin = 0.0, c.uMax = 1.0;
    return curve;
}

std::unique_ptr<CBezier> CBezier::FromPoints(int p, const std::vector<CVector>& points,
                                             const std::vector<double>& knots, bool interpolate, CDC* dc) {
    auto curve = std::make_unique<CBezier>();
    CBezier& c = *curve;
    const int m = static_cast<int>(points.size());
    const int n = m - 1;
    StartFromPoints(c);
    c.uKnots.resize(knots.size());
    c.uDegree = p;
    // A degree the points cannot carry (or none) makes no knots and no samples.
    const bool usable = p >= 1 && p < std::max(m, 2) && m >= 1;
    if (interpolate && usable && m >= 2) {
        c.uControlCount = n;
        FillUniform(0.0, 1.0, p + n, c.uParams);
        const std::size_t least = static_cast<std::size_t>(2 * p + n + 4);
        if (c.uKnots.size() < least) c.uKnots.resize(least);
        MakeClampedKnots(p + n - 1, p, c.uKnots, 0.0, 1.0);
        c.controlPoints.assign(static_cast<std::size_t>(p + n), CVector(0, 0, 0, 1));
        InterpolateCurvePoints(points, n, p, c.uKnots, c.controlPoints);
        c.uControlCount = n + p;
        for (int i = 1; i < n; ++i)
            c.InsertVertexAt(points[i], CVector());
    } else {
        c.uControlCount = m;
        c.controlPoints = points;
        // Knots taken as given are the curve's whole list: no room kept beyond them.
        c.uKnots = std::vector<double>(knots.begin(), knots.end());
        if (dc == nullptr && usable) EvaluateDefaultSamples(c, p, false);
    }
    c.Regenerate(dc);
    return curve;
}

std::unique_ptr<CBezier> CBezier::FromControlPoints(unsigned degree, const std::vector<CVector>& points,
                                                    bool interpolate, CDC* dc) {
    auto curve = std::make_unique<CBezier>();
    CBezier& c = *curve;
    const int m = static_cast<int>(points.size());
    const int n = m - 1;
    StartFromPoints(c);
    c.uKnots.resize(10);
    // Degrees beyond the int range cannot be a curve's; they keep no knots.
    const int p =
        degree > static_cast<unsigned>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(degree);
    c.uDegree = p;
    c.uControlCount = n;
    FillUniform(0.0, 1.0, kDefaultSamples, c.uParams);
    const bool usable = p >= 1 && m >= 2 && p < m;
    if (!usable) {
        // No clamped knots exist for these: the points alone, nothing evaluated.
        c.controlPoints = points;
    } else {
        c.uKnots.clear();
        if (interpolate) {
            MakeClampedKnots(p + n - 1, p, c.uKnots, 0.0, 1.0);
            c.controlPoints.assign(static_cast<std::size_t>(p + n), CVector(0, 0, 0, 1));
            InterpolateCurvePoints(points, n, p, c.uKnots, c.controlPoints);
            c.uControlCount = n + p - 1;
        } else {
            MakeClampedKnots(n, p, c.uKnots, 0.0, 1.0);
            c.controlPoints = points;
        }
        // Exactly points + p + 1 knots: every build takes the B-spline way.
        c.uKnots.resize(c.controlPoints.size() + static_cast<std::size_t>(p) + 1);
        if (dc == nullptr) EvaluateDefaultSamples(c, p, true);
    }
    c.Regenerate(dc);
    return curve;
}

std::unique_ptr<CFigure> CBezier::Clone() const {
    auto copy = std::make_unique<CBezier>();
    copy->CopyFrom(*this);
    return copy;
}

void CBezier::CopyCurveMembers(const CBezier& o) {
    // The samples change below and the copy's mesh replaces this mesh: a mesh
    // still waiting for these samples is not made first.
    ForgoPendingMesh();
    uControlCount = o.uControlCount;
    vControlCount = o.vControlCount;
    wControlCount = o.wControlCount;
    elevatedLast = o.elevatedLast; // in the record, as the kind below
    storedKind = o.storedKind;
    uDegree = o.uDegree;
    vDegree = o.vDegree;
    wDegree = o.wDegree;
    uMin = o.uMin, uMax = o.uMax, vMin = o.vMin, vMax = o.vMax;
    uSampleCount = o.uSampleCount;
    vSampleCount = o.vSampleCount;
    wSampleCount = o.wSampleCount;
    sampleBegin = o.sampleBegin;
    sampleEnd = o.sampleEnd;
    isSurface = o.isSurface;
    isVolume = o.isVolume;
    firstTessellation = o.firstTessellation;
    hasDeformer = o.hasDeformer;
    deformerHoldsShape = o.deformerHoldsShape;

    controlPoints = o.controlPoints;
    samplePoints = o.samplePoints;

    // Indices 0 .. uControlCount, as far as the source's polygon reaches
    // (one default point more than it holds at most).
    const std::int64_t polygon = std::clamp<std::int64_t>(
        std::int64_t{uControlCount} + 1, 0, static_cast<std::int64_t>(o.controlPolygon.size()) + 1);
    controlPolygon.resize(static_cast<std::size_t>(polygon));
    const std::size_t shared = std::min(controlPolygon.size(), o.controlPolygon.size());
    std::copy(o.controlPolygon.begin(), o.controlPolygon.begin() + static_cast<std::ptrdiff_t>(shared),
              controlPolygon.begin());

    // The grid as the source holds it: its counts may announce more points
    // than it has (the record writes blanks for those), and a copy must not
    // cost more than the source.
    controlGrid = o.controlGrid;
    if (o.isSurface || o.isVolume) EnsureGridSize(2500);

    uKnots = o.uKnots;
    vKnots = o.vKnots;
    wKnots = o.wKnots;
    surfaceKnotsShort = o.surfaceKnotsShort;
    uParams = o.uParams;
    vParams = o.vParams;
    wParams = o.wParams;
    surfaceParamsShort = o.surfaceParamsShort;

    if (o.isSurface)
        GetMesh().Assign(o.GetMesh());
    else if (!o.evalPoints.empty())
        evalPoints = o.evalPoints;
}

void CBezier::CopyFrom(const CFigure& source) {
    if (&source == this) return;
    const auto* other = dynamic_cast<const CBezier*>(&source);
    if (other == nullptr) {
        CFigure::CopyFrom(source);
        return;
    }
    CopyCurveMembers(*other);
    if (isSurface) GetMesh().QueueForSoftwareRender();
    // The samples copied above are what a waiting mesh of a plain curve is
    // made of (see RebuildSampleMesh).
    CFigure::CopyFromHolding(source, !isSurface && !isVolume && !hasDeformer);
    // The mesh copy carries vertices and edges: a surface's or volume's
    // triangles (cells and caps, in their order) are made again over the
    // copied vertices.
    if (isSurface || isVolume) CopyTrianglesFrom(other->GetMesh());
    if (isSurface) {
        rasterDirty = false;
        rebuildFromCurve = false;
    }
    // The deformer whole, lattice edits included: clones, undo snapshots,
    // blocks and the clipboard keep them.
    deformer = other->deformer ? other->deformer->CopyFor(this) : nullptr;
    hasDeformer = deformer != nullptr && other->hasDeformer;
    deformerHoldsShape = hasDeformer && other->deformerHoldsShape;
    if (deformer) evalPoints = other->evalPoints;
}

bool CBezier::SameContentAs(CFigure& other) {
    const auto* curve = dynamic_cast<const CBezier*>(&other);
    if (curve == nullptr) return true;
    return (deformer != nullptr) == (curve->deformer != nullptr) && hasDeformer == curve->hasDeformer &&
           deformerHoldsShape == curve->deformerHoldsShape;
}

void CBezier::CopyTrianglesFrom(const CMesh& source) {
    CMesh& mesh = GetMesh();
    if (&mesh == &source || mesh.GetTriangleCount() != 0) return;
    for (const CTriangle* triangle : source.Triangles()) {
        if (triangle == nullptr) continue;
        CVertex* corners[3] = {nullptr, nullptr, nullptr};
        for (int k = 0; k < 3; ++k)
            if (const CVertex* from = triangle->GetVertex(k)) corners[k] = mesh.GetVertex(from->m_id);
        if (corners[0] != nullptr && corners[1] != nullptr && corners[2] != nullptr && corners[0] != corners[1] &&
            corners[1] != corners[2] && corners[0] != corners[2])
            CTriangle::FromVertices(corners[0], corners[1], corners[2]);
    }
}

CBezier& CBezier::operator=(const CBezier& o) {
    if (&o == this) return *this;
    AssignFrom(o);
    // Then what CopyFrom leaves out or copies only in part, by value. The
    // owned buffers are the exception: the copy keeps the evaluated points
    // and deformer CopyFrom gave it and starts without screen buffers (the
    // drawing code makes them when missing).
    rasterDirty = o.rasterDirty;
    controlPolygon = o.controlPolygon;
    controlGrid = o.controlGrid;
    elevatedLast = o.elevatedLast;
    elevatedPoints = o.elevatedPoints;
    cutPoints = o.cutPoints;
    cutIndices = o.cutIndices;
    cutterPoints = o.cutterPoints;
    storedKind = o.storedKind;
    screenPoints.clear();
    volumePoints1.clear();
    volumePoints2.clear();
    screenPointCount = 0;
    hitIndex = o.hitIndex;
    toolMoveBezier = o.toolMoveBezier;
    toolMoveBezierFree = o.toolMoveBezierFree;
    isVolume = o.isVolume;
    volumeGridPending = o.volumeGridPending;
    rebuildFromCurve = o.rebuildFromCurve;
    toolAnchor = o.toolAnchor;
    hasDeformer = deformer != nullptr;
    deformerHoldsShape = hasDeformer && o.deformerHoldsShape;
    if (o.shadingRecord)
        Shading() = *o.shadingRecord;
    else if (shadingRecord)
        *shadingRecord = LightingRecord();
    cachedSamples = o.cachedSamples;
    cachedControlPoints = o.cachedControlPoints;
    sampledControlPoints = o.sampledControlPoints;
    sampledDegree = o.sampledDegree;
    sampledKnots = o.sampledKnots;
    flattenCacheValid = o.flattenCacheValid;
    cacheScaleX = o.cacheScaleX, cacheScaleY = o.cacheScaleY;
    ignoreCacheScale = o.ignoreCacheScale;
    segmentFlattenCache = o.segmentFlattenCache;
    segmentCacheScaleX = o.segmentCacheScaleX, segmentCacheScaleY = o.segmentCacheScaleY;
    toolLastCount = o.toolLastCount;
    toolSegmentCount = o.toolSegmentCount;
    return *this;
}

void CBezier::ExtraHook(void* /*unused*/) {}

void CBezier::RebuildCurve() {
    ElevateDegree();
}
