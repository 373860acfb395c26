// The curve build: samples (B-spline evaluation, reuse of the last flattening
// through an affine map, per-segment and whole-chain flattening on a device
// context), the outline lists and the mesh of one vertex per sample; the
// mesh from the sample array; the build entry points and the transform.

#include "figures/curves/CBezier.h"
#include "geometry/finite.h"
#include "figures/deformer/CFFD.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>
#include <utility>

#include "geometry/perf_log.h"
#include "geometry/perf_names.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"
#include "platform/gdi/CDC.h"

namespace {

bool AllFinite(const std::vector<CVector>& points) {
    for (const CVector& v : points)
        if (!IsFinitePoint(v)) return false;
    return true;
}

// Unit weights take the plain B-spline sum, which gives exactly the samples
// curves without weights always had; other weights the rational point.
bool UnitWeights(const std::vector<CVector>& points) {
    for (const CVector& v : points)
        if (v.w != 1.0) return false;
    return true;
}

CVector SplinePoint(bool rational, int p, const std::vector<CVector>& P, int count, double t,
                    const std::vector<double>& U) {
    return rational ? EvaluateNurbsPoint(p, P, count, t, U) : EvaluateBSplinePoint(p, P, count, t, U);
}

// The basis rows of these knots at these parameters: the curves of a file
// mostly share their degree, knots and sample parameters (every one-segment
// path of an SVG file), so the last few sets are kept for the next curve.
// Long curves, whose knots would stay held, make theirs in own. Rows that
// served two curves before come in shared too: a curve may hold them in
// place of its points (see CurveSamples), which costs less than the points
// once more than one curve holds them.
const CurveBasisRows& SampleBasis(int p, int count, const std::vector<double>& U, std::span<const double> params,
                                  CurveBasisRows& own, std::shared_ptr<const CurveBasisRows>& shared) {
    constexpr int kKeptCount = 64;
    constexpr int kServedBeforeShared = 2;
    struct Kept {
        std::shared_ptr<CurveBasisRows> rows;
        int served = 0;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local std::size_t next = 0;
    shared.reset();
    if (count > kKeptCount) {
        own.Make(p, count, U, params);
        return own;
    }
    for (Kept& k : kept)
        if (k.rows && k.rows->Matches(p, count, U, params)) {
            if (k.served >= kServedBeforeShared) shared = k.rows;
            else ++k.served;
            return *k.rows;
        }
    // Curves holding the rows that go keep them.
    Kept& k = kept[next];
    next = (next + 1) % kept.size();
    k.rows = std::make_shared<CurveBasisRows>();
    k.rows->Make(p, count, U, params);
    k.served = 1;
    return *k.rows;
}

// The flattened polyline of the path the device context holds, empty when
// it yields no points or a second read disagrees with the first count.
std::vector<CPoint> ReadFlattenedPath(CDC& dc) {
    std::vector<CPoint> points;
    if (!dc.EndPath() || !dc.FlattenPath()) return points;
    const int m = dc.GetPath(nullptr, nullptr, 0);
    if (m <= 0) return points;
    points.resize(static_cast<std::size_t>(m));
    std::vector<std::uint8_t> types(static_cast<std::size_t>(m));
    if (dc.GetPath(points.data(), types.data(), m) != m) points.clear();
    return points;
}

std::vector<CPoint> FlattenBezierPath(CDC& dc, const std::vector<CPoint>& control) {
    if (!dc.BeginPath()) return {};
    if (!dc.PolyBezier(control.data(), static_cast<int>(control.size()))) {
        dc.AbortPath();
        return {};
    }
    return ReadFlattenedPath(dc);
}

// The map M of the affine reuse: M (P_k - P0) = Q_k - Q0 for two spanning
// differences, the identity when the cached points span no area.
struct Map2 {
    double m00 = 1.0, m01 = 0.0, m10 = 0.0, m11 = 1.0;
    double Det() const { return m00 * m11 - m01 * m10; }
};

Map2 SolveAffineMap(const std::vector<CVector>& P, const std::vector<CVector>& Q) {
    Map2 M;
    const std::size_t n = P.size();
    if (n < 3) return M;
    std::size_t k1 = 0;
    for (std::size_t k = 1; k < n; ++k) {
        const double dx = P[k].x - P[0].x, dy = P[k].y - P[0].y;
        if (dx * dx + dy * dy > 1e-12) {
            k1 = k;
            break;
        }
    }
    if (k1 == 0) return M;
    const double ax = P[k1].x - P[0].x, ay = P[k1].y - P[0].y;
    std::size_t k2 = 0;
    double best = 0.0;
    for (std::size_t l = 1; l < n; ++l) {
        const double bx = P[l].x - P[0].x, by = P[l].y - P[0].y;
        const double cross = std::fabs(ax * by - ay * bx);
        if (cross > best) best = cross, k2 = l;
    }
    if (k2 == 0 || !(best > 1e-9)) return M;
    const double bx = P[k2].x - P[0].x, by = P[k2].y - P[0].y;
    const double det = ax * by - ay * bx;
    const double qax = Q[k1].x - Q[0].x, qay = Q[k1].y - Q[0].y;
    const double qbx = Q[k2].x - Q[0].x, qby = Q[k2].y - Q[0].y;
    // Rows of M from M [a b] = [qa qb] by Cramer's rule.
    M.m00 = (qax * by - qbx * ay) / det;
    M.m01 = (ax * qbx - bx * qax) / det;
    M.m10 = (qay * by - qby * ay) / det;
    M.m11 = (ax * qby - bx * qay) / det;
    return M;
}

bool MapFitsAll(const Map2& M, const std::vector<CVector>& P, const std::vector<CVector>& Q) {
    const double dz0 = Q[0].z - P[0].z;
    for (std::size_t m = 0; m < P.size(); ++m) {
        const double dx = P[m].x - P[0].x, dy = P[m].y - P[0].y;
        const double px = M.m00 * dx + M.m01 * dy + Q[0].x;
        const double py = M.m10 * dx + M.m11 * dy + Q[0].y;
        const double tol = 1e-6 * (1.0 + std::fabs(Q[m].x) + std::fabs(Q[m].y));
        if (!(std::fabs(px - Q[m].x) < tol) || !(std::fabs(py - Q[m].y) < tol) ||
            !(std::fabs((Q[m].z - P[m].z) - dz0) < 1e-9))
            return false;
    }
    return true;
}

} // namespace

void DeviceScale(const CDC& dc, double& sx, double& sy) {
    CPoint corners[2] = {CPoint{0, 0}, CPoint{1000, 1000}};
    dc.LPtoDP(corners, 2);
    sx = static_cast<double>(corners[1].x) - corners[0].x;
    sy = static_cast<double>(corners[1].y) - corners[0].y;
}

int CBezier::BuildCurve(CDC* dc) {
    try {
        BuildCurveSteps(dc);
    } catch (const std::exception& e) {
        // Builds run inside paint passes: no box, one line per figure.
        if (!buildFailureReported)
            std::fprintf(stderr, "OrvoCAD: a curve could not be built: %s\n", e.what());
        buildFailureReported = true;
    } catch (...) {
        if (!buildFailureReported) std::fprintf(stderr, "OrvoCAD: a curve could not be built\n");
        buildFailureReported = true;
    }
    return 0;
}

void CBezier::GridToOutlines() {
    const std::int64_t cols = std::int64_t{uControlCount} + 1, rows = std::int64_t{vControlCount} + 1;
    std::int64_t count = (cols > 0 && rows > 0) ? cols * rows : 0;
    if (count > static_cast<std::int64_t>(controlGrid.size()))
        count = static_cast<std::int64_t>(controlGrid.size());
    OutlineList().assign(controlGrid.begin(), controlGrid.begin() + count);
    m_outline2 = OutlineList();
}

void CBezier::BuildCurveSteps(CDC* dc) {
    DropOutline();
    m_outline2.clear();

    // A surface keeps its counts: they size its grid, not control points.
    if (isSurface) {
        EnsureGridSize(2500);
        GridToOutlines();
    } else {
        controlPolygon.clear();
        uControlCount = ControlPointCount();
        bool done = SampleBSplineWay();
        if (done) dc = nullptr;
        bool meshKept = false;
        const bool cacheable = dc != nullptr && m_className == "CBezier" && GetClipFigures().empty();
        if (cacheable) done = ReuseFlattening(dc, meshKept);
        // Non-finite points are never flattened: no NaN becomes a screen point.
        if (!done && dc != nullptr && AllFinite(controlPoints)) {
            if (cacheable) done = BuildFlattenedSegments(dc);
            if (!done) FlattenWholeChain(dc);
        }

        OutlineList().insert(OutlineList().end(), controlPoints.begin(), controlPoints.end());
        // A fresh curve's list has room for 50 points: the built one keeps
        // only what it holds.
        if (controlPolygon.capacity() > controlPoints.size())
            controlPolygon = std::vector<CVector>(controlPoints);
        else
            controlPolygon = controlPoints;
        m_outline2 = OutlineList();

        if (!meshKept || hasDeformer) {
            RebuildSampleMesh();
            if (samplePoints.empty()) return;
        }
        if (hasDeformer) DeformBuiltCurve();
    }

    if (!m_groupSelected) Refresh();
    if (!isSurface && !RareOrDefault().fillImageFile.empty() && !HasTextureCoords()) GetMesh().SetTextureCoords(m_box);
    AfterAssignOutline();
}

bool CBezier::SampleBSplineWay() {
    const int n = ControlPointCount();
    const int p = uDegree;
    if (m_className != "CBezier" || p < 1 || n <= p ||
        uKnots.size() != static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 1)
        return false;
    bool current = !samplePoints.empty() && sampledControlPoints.size() == controlPoints.size() &&
                   sampledDegree == p && sampledKnots == uKnots;
    for (std::size_t i = 0; current && i < controlPoints.size(); ++i)
        current = SameXYZ(controlPoints[i], sampledControlPoints[i]) &&
                  controlPoints[i].w == sampledControlPoints[i].w;
    if (current) return true;

    uSampleCount = 150;
    // Over the curve's own range, the knots from degree to count: 151
    // entries, the last one kept as it was (0 on a shorter list).
    uParams.ShareUniformKeepingLast(uKnots[static_cast<std::size_t>(p)], uKnots[static_cast<std::size_t>(n)], 150);
    const SampleParams& params = uParams;
    const bool rational = !UnitWeights(controlPoints);
    CurveBasisRows own;
    std::shared_ptr<const CurveBasisRows> shared;
    const CurveBasisRows& basis =
        SampleBasis(p, n, uKnots, std::span<const double>(params.data(), 150), own, shared);
    if (shared)
        samplePoints.Defer(std::move(shared), controlPoints, rational);
    else
        samplePoints.Sample(basis, controlPoints, rational);
    sampledControlPoints = controlPoints;
    sampledDegree = p;
    sampledKnots = uKnots;
    return true;
}

bool CBezier::ReuseFlattening(CDC* dc, bool& meshKept) {
    double sx = 0.0, sy = 0.0;
    DeviceScale(*dc, sx, sy);
    const std::vector<CVector>& P = cachedControlPoints;
    const std::vector<CVector>& Q = controlPoints;
    const std::size_t n = Q.size();
    bool done = false;
    if (flattenCacheValid && ((sx == cacheScaleX && sy == cacheScaleY) || ignoreCacheScale) &&
        P.size() == n && n != 0 && std::fabs(Q[0].z - P[0].z) < 1e-9) {
        // The mesh below is that of the samples before.
        SettleMesh();
        const Map2 M = SolveAffineMap(P, Q);
        const double det = std::fabs(M.Det());
        if (det > 0.8 && det < 1.25 && MapFitsAll(M, P, Q)) {
            const bool noOp = std::fabs(M.m00 - 1.0) < 1e-12 && std::fabs(M.m11 - 1.0) < 1e-12 &&
                              std::fabs(M.m01) < 1e-12 && std::fabs(M.m10) < 1e-12 &&
                              std::fabs(Q[0].x - P[0].x) < 1e-12 && std::fabs(Q[0].y - P[0].y) < 1e-12;
            const std::vector<CVector4>& C = cachedSamples;
            const int count = static_cast<int>(C.size());
            uSampleCount = count;
            samplePoints.resize(C.size());
            uParams.resize(C.size());
            FillUniform(0.0, 1.0, count, uParams);
            for (std::size_t i = 0; i < C.size(); ++i) {
                const double dx = C[i].x - P[0].x, dy = C[i].y - P[0].y;
                samplePoints[i] = C[i];
                samplePoints[i].x = M.m00 * dx + M.m01 * dy + Q[0].x;
                samplePoints[i].y = M.m10 * dx + M.m11 * dy + Q[0].y;
            }
            // The mesh already at the new samples stays; one at the cached
            // samples moves onto them, keeping its vertices and ids.
            if (count > 2 && GetMesh().GetVertexCount() == count) {
                if (MeshMatchesSamples(*this, samplePoints)) {
                    meshKept = true;
                } else if (MeshMatchesSamples(*this, C)) {
                    for (int i = 0; i < count; ++i)
                        if (CVertex* v = GetMesh().GetVertex(i)) {
                            CVector position = v->GetPosition();
                            position.x = samplePoints[i].x;
                            position.y = samplePoints[i].y;
                            v->SetPosition(position);
                        }
                    meshKept = true;
                }
            }
            if (!noOp) {
                cachedSamples = samplePoints;
                cachedControlPoints = controlPoints;
            }
            done = true;
        }
    }
    if (!ignoreCacheScale) cacheScaleX = sx, cacheScaleY = sy;
    return done;
}

bool CBezier::BuildFlattenedSegments(CDC* dc) {
    const std::size_t count = controlPoints.size();
    if (dc == nullptr || count < 4 || (count - 1) % 3 != 0 || !AllFinite(controlPoints)) return false;
    double sx = 0.0, sy = 0.0;
    DeviceScale(*dc, sx, sy);
    if (sx != segmentCacheScaleX || sy != segmentCacheScaleY) segmentFlattenCache.clear();
    segmentCacheScaleX = sx, segmentCacheScaleY = sy;

    const std::size_t segments = (count - 1) / 3;
    std::vector<CPoint> out;
    out.reserve(cachedSamples.size() + 64);
    // A segment reuses the cached one with its control points, looked for a
    // little ahead of the last one reused: a node added or deleted shifts the
    // segments after it, which keep their flattening all the same.
    std::vector<FlattenedSegment> previous = std::move(segmentFlattenCache);
    segmentFlattenCache.clear();
    segmentFlattenCache.reserve(segments);
    std::size_t next = 0;
    for (std::size_t s = 0; s < segments; ++s) {
        const CVector* Ps = &controlPoints[3 * s];
        std::size_t found = previous.size();
        for (std::size_t j = next; j < previous.size() && j < next + 3 && found == previous.size(); ++j) {
            bool same = true;
            for (int k = 0; same && k < 4; ++k)
                same = SameXYZ(previous[j].control[k], Ps[k]);
            if (same) found = j;
        }
        if (found < previous.size()) {
            segmentFlattenCache.push_back(std::move(previous[found]));
            next = found + 1;
        } else {
            FlattenedSegment& entry = segmentFlattenCache.emplace_back();
            std::vector<CPoint> screen(4);
            for (int k = 0; k < 4; ++k) {
                entry.control[k] = Ps[k];
                screen[k] = Ps[k].ToScreenPoint();
            }
            entry.points = FlattenBezierPath(*dc, screen);
            if (entry.points.empty()) entry.points = {screen[0], screen[3]};
        }
        const std::vector<CPoint>& pts = segmentFlattenCache.back().points;
        out.insert(out.end(), pts.begin() + (s == 0 ? 0 : 1), pts.end());
    }

    uSampleCount = static_cast<int>(out.size());
    samplePoints.resize(out.size());
    uParams.resize(out.size());
    FillUniform(0.0, 1.0, uSampleCount, uParams);
    for (std::size_t m = 0; m < out.size(); ++m)
        samplePoints[m] = CVector::FromScreenPoint(out[m]);
    cachedSamples = samplePoints;
    cachedControlPoints = controlPoints;
    flattenCacheValid = true;
    cacheScaleX = sx, cacheScaleY = sy;
    return uSampleCount >= 1;
}

void CBezier::FlattenWholeChain(CDC* dc) {
    const int n = ControlPointCount();
    std::vector<CPoint> screen(controlPoints.size());
    for (std::size_t i = 0; i < controlPoints.size(); ++i)
        screen[i] = controlPoints[i].ToScreenPoint();
    flattenCacheValid = false;
    const std::vector<CPoint> flat = FlattenBezierPath(*dc, screen);
    if (flat.empty()) return;
    const bool curve = m_className == "CBezier";
    int m = static_cast<int>(flat.size());
    // A circle's samples fall on the joints of its equal spans too (a full
    // circle's or ellipse's axis ends), or its outline would miss them.
    const std::size_t knots =
        static_cast<std::size_t>(std::max(n, 0)) + static_cast<std::size_t>(std::max(uDegree, 0)) + 1;
    if (!curve)
        m = SamplesThroughEqualSpans(m, 0.0, 1.0,
                                     std::span<const double>(uKnots).first(std::min(knots, uKnots.size())));
    uSampleCount = m;
    samplePoints.resize(static_cast<std::size_t>(m));
    uParams.resize(static_cast<std::size_t>(m));
    FillUniform(0.0, 1.0, m, uParams);
    if (curve) {
        for (int i = 0; i < m; ++i)
            samplePoints[i] = CVector::FromScreenPoint(flat[i]);
        if (GetClipFigures().empty()) {
            cachedSamples = samplePoints;
            cachedControlPoints = controlPoints;
            flattenCacheValid = true;
        }
    } else {
        // Circles take as many samples as counted above, on the curve.
        for (int i = 0; i < m; ++i)
            samplePoints[i] = EvaluateNurbsPoint(uDegree, controlPoints, n, uParams[i], uKnots);
    }
}

std::size_t CBezier::SampleMeshSize() const {
    return std::min(static_cast<std::size_t>(std::max(uSampleCount, 0)), samplePoints.size());
}

void CBezier::RebuildSampleMesh() {
    // The mesh of the samples before is dropped unmade; an outline still
    // waiting for those samples is made of them first.
    if (m_outlinePending) MakePendingOutline();
    m_meshPending = 0;
    {
        ProfileScopeGuard scope(perf_names::kMeshFree);
        GetMesh().Clear();
    }
    if (samplePoints.empty()) return;
    sampleBegin = 0;
    sampleEnd = uSampleCount;
    // A mesh that is only the chain of the samples is made when first asked
    // for: a curve built and never looked at closely (the idle builder's,
    // off the view) keeps its samples alone, not a vertex and an edge each.
    // The samples, parameters and count stay as they are until then (what
    // changes them first makes the mesh, see SettleMesh).
    if (SampleMeshSize() > 0 && !isSurface && !isVolume && !hasDeformer && GetClipFigures().empty()) {
        m_meshPending = 1;
        // The empty mesh object goes too: the first ask makes it again.
        ReleaseMeshObject();
        // As a mesh made now would: what keeps projected outlines looks again.
        vertex_geometry::NoteChange();
        return;
    }
    MakeSampleMesh();
    const std::vector<CFigure*> clips = GetClipFigures();
    for (CFigure* clip : clips)
        ClipBy(clip, false);
}

const CVector4* CBezier::PendingMeshPoints(std::size_t& count) const {
    count = m_meshPending ? SampleMeshSize() : 0;
    return count != 0 ? samplePoints.data() : nullptr;
}

float CBezier::PendingMeshParam(std::size_t i) const {
    // As MakeSampleMesh gives it.
    return i < uParams.size() ? static_cast<float>(std::as_const(uParams)[i]) : 0.0f;
}

bool CBezier::HasPendingMeshPoints() const {
    return m_meshPending && SampleMeshSize() != 0;
}

void CBezier::MakePendingMesh() {
    m_meshPending = 0;
    MakeSampleMesh();
}

void CBezier::MakeSampleMesh() {
    EnsureMeshObject();
    CMesh& mesh = *m_mesh;
    const std::size_t end = SampleMeshSize();
    std::vector<CVertex*> vertices;
    vertices.reserve(end);
    {
        ProfileScopeGuard scope(perf_names::kMeshVertices);
        for (std::size_t i = 0; i < end; ++i) {
            const float t = i < uParams.size() ? static_cast<float>(std::as_const(uParams)[i]) : 0.0f;
            vertices.push_back(mesh.AppendVertex(new CVertex(samplePoints[i], t, 0.0f, -1)));
        }
    }
    {
        ProfileScopeGuard scope(perf_names::kMeshEdges);
        for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
            mesh.AppendEdge(vertices[i], vertices[i + 1]);
    }
}

void CBezier::Build(CDC* dc) {
    if (!m_buildPending) return;
    m_buildPending = 0;
    ProfileScopeGuard scope(perf_names::kCurveBuild);
    BuildCurve(dc);
    if (m_groupSelected) Refresh();
}

void CBezier::BuildOnFirstAsk() {
    if (!m_buildPending) return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    Build(&dc);
}

void CBezier::Rebuild(CDC* dc) {
    BuildCurve(dc);
}

bool CBezier::Regenerate(CDC* dc) {
    BuildCurve(dc);
    return m_buttonUpFlag != 0;
}

void CBezier::ClipByFigure(CFigure* figure) {
    ClipBy(figure, false);
}

void CBezier::ApplyTransform() {
    for (CVector& p : controlPoints)
        p.MulTransformProjective(p);
    // A surface's grid takes the same map as its outline (an affine map keeps
    // the grid's shape; the outline holds samples, not grid points).
    if (isSurface || isVolume)
        for (CVector& p : controlGrid)
            p.MulTransformProjective(p);
    // A circle's mesh that waits for its samples is sampled again below from
    // the moved control points (only a plain curve may keep its mesh there):
    // it is not made only to be moved and cleared, nor its list A.
    if (m_meshPending && !m_buildPending && m_className != "CBezier" && !hasDeformer) {
        DropOutline();
        ForgoPendingMesh();
    }
    CFigure::ApplyTransform();
    // The lattice moves with its target: the local coordinates stay right.
    if (deformer) deformer->TransformLattice();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    ignoreCacheScale = true;
    BuildCurve(&dc);
    ignoreCacheScale = false;
}

bool CBezier::SampleSpline(std::vector<CVector>& out, int count) {
    const int n = ControlPointCount();
    const int p = uDegree;
    if (m_className != "CBezier" || p <= 0 || p >= n ||
        uKnots.size() != static_cast<std::size_t>(n) + static_cast<std::size_t>(p) + 1 || count <= 1)
        return false;
    std::vector<double> t(static_cast<std::size_t>(count));
    FillUniform(0.0, 1.0, count, t);
    out.resize(static_cast<std::size_t>(count));
    const bool rational = !UnitWeights(controlPoints);
    for (int i = 0; i < count; ++i)
        out[i] = SplinePoint(rational, p, controlPoints, n, t[i], uKnots);
    return true;
}

void CBezier::BuildSurfaceMesh(int /*unused*/) {
    if (isSurface) {
        EnsureGridSize(2500);
        GridToOutlines();
        Refresh();
        AfterAssignOutline();
        return;
    }
    const int n = std::max(uControlCount, 0);
    const int p = uDegree;
    const int S = std::max(uSampleCount, 0);
    OutlineList().clear();
    m_outline2.clear();
    controlPolygon.assign(controlPoints.begin(),
                          controlPoints.begin() +
                              std::min<std::size_t>(static_cast<std::size_t>(n), controlPoints.size()));
    OutlineList() = controlPolygon;
    m_outline2 = controlPolygon;
    GetMesh().Clear();

    // The active range of the knot vector in samples; none without its entries.
    const std::size_t lastKnot = static_cast<std::size_t>(n) + static_cast<std::size_t>(std::max(p, 0));
    if (p < 0 || lastKnot >= uKnots.size() || S > kMaxSampleCount) {
        Refresh();
        AfterAssignOutline();
        return;
    }
    auto toSample = [S](double knot) {
        const double t = knot * S;
        if (!(t > 0.0)) return 0;
        return t >= S ? S : static_cast<int>(t);
    };
    const int t0 = toSample(uKnots[static_cast<std::size_t>(p)]);
    const int t1 = std::max(t0, toSample(uKnots[lastKnot]));

    const bool fresh = evalPoints.empty();
    if (fresh) evalPoints.resize(static_cast<std::size_t>(S) + 1);
    if (uParams.size() < static_cast<std::size_t>(t1) + 1) uParams.resize(static_cast<std::size_t>(t1) + 1);
    if (fresh || evalPoints.size() < static_cast<std::size_t>(t1) + 1) {
        FillUniform(0.0, 1.0, S, uParams);
        uParams[static_cast<std::size_t>(S)] = 1.0;
        if (evalPoints.size() < static_cast<std::size_t>(t1) + 1)
            evalPoints.resize(static_cast<std::size_t>(t1) + 1);
        for (int k = t0; k <= t1; ++k)
            evalPoints[k] = EvaluateBSplinePoint(p, controlPolygon, n, uParams[k], uKnots);
    }
    uParams[static_cast<std::size_t>(S)] = 1.0;

    CVertex* previous = nullptr;
    for (int k = t0; k <= t1; ++k) {
        CVertex* v = GetMesh().AddVertex(new CVertex(evalPoints[k], static_cast<float>(uParams[k]), 0.0f, -1));
        if (previous) GetMesh().AppendEdge(previous, v);
        previous = v;
    }
    Refresh();
    AfterAssignOutline();
}
